$pw::a = 1;
$pw::ab = 2;
