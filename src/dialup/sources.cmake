# Sources of dialup/
