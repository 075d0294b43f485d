# Sources of app/
