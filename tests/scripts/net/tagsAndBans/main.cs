// Tagged strings and the ban list as scripts see them.
exec("testSupport/check.cs");

// ---- tagged strings ----
$hello = addTaggedString("hello");
t("a tag is byte 1 and a number", getSubStr($hello, 0, 1) $= "\x01" && getSubStr($hello, 1, 9) > 0, 1);
t("the same text gets the same tag", addTaggedString("hello"), $hello);
t("texts match exactly", addTaggedString("Hello") !$= $hello, 1);
t("the text of a tag", getTaggedString($hello), "hello");
t("the id alone names it too", getTaggedString(getSubStr($hello, 1, 9)), "hello");
removeTaggedString($hello);
t("one script reference is left", getTaggedString($hello), "hello");
removeTaggedString($hello);
t("the last reference frees it", getTaggedString($hello), "");
removeTaggedString($hello); // prints the error with an empty text
t("ids outside the table have no text", getTaggedString("\x01" @ 1000000) @ getTaggedString("\x01" @ "-2") @
  getTaggedString("\x010"), "");
$format = addTaggedString("%1 hits %2%");
t("arguments fill the format", buildTaggedString($format, "Al", "Bo"), "Al hits Bo%");
t("a missing argument ends the text", buildTaggedString($format, "Al"), "Al hits ");
t("a tagged literal registers itself", getTaggedString('a literal'), "a literal");
commandToServer('noServerYet', 1, 2); // no server connection: nothing happens
commandToClient(RootGroup, 'notAConnection'); // not a connection: nothing happens

// ---- ban list ----
BanList::add(7, "ip:10.0.0.5:28000", 60);
t("a ban holds whatever the address", BanList::isBanned(7, "anything"), 1);
BanList::removeBan(7, "");
t("a removed ban is gone", BanList::isBanned(7, "ip:10.0.0.5:28000"), 0);
BanList::addAbsolute(9, "ip:9.9.9.9:1", 1000);
t("a ban that has ended is not added", BanList::isBanned(9, ""), 0);

BanList::addAbsolute(1, "ip:10.0.0.5:28000", 2000000000);
BanList::addAbsolute(1, "ip:1.2.3.4:5", 2000000001); // only the time changes
BanList::add(2, "IP:a\"b;echo(\"pwned\");//:5", -1);
BanList::addAbsolute(3, "plain address", 2000000000);
BanList::export("bans.cs");
BanList::removeBan(1, "");
BanList::removeBan(2, "");
BanList::removeBan(3, "");
t("the list is empty", BanList::isBanned(1, "") + BanList::isBanned(2, "") + BanList::isBanned(3, ""), 0);
exec("bans.cs");
t("exec restores the list", BanList::isBanned(1, "") + BanList::isBanned(2, "") + BanList::isBanned(3, ""), 3);
BanList::export("again.cs");

report("tags and bans");
quit();
