# Sources of shell/
