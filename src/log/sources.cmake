# Sources of log/
