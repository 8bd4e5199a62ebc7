$pw::ab = 2;
