BanList::addAbsolute(1, "ip:10.0.0.5:*", 2000000001);
BanList::addAbsolute(2, "IP:a\"b;echo(\"pwned\");//:*", 0);
BanList::addAbsolute(3, "plain address", 2000000000);
