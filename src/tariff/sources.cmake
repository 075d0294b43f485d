# Sources of tariff/
