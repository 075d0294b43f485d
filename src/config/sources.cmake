# Sources of config/
