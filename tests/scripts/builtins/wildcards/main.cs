// The wildcard match as scripts meet it: a star needs a character where it
// stands, so a pattern never matches the bare prefix it starts with.
exec("testSupport/check.cs");

function search(%pattern)
{
   %list = "";
   for (%file = findFirstFile(%pattern); %file !$= ""; %file = findNextFile(%pattern))
      %list = %list @ "<" @ %file @ ">";
   return %list;
}

$temp = "bare";
$temp1 = "one";
$tempList = "list";
$tem = "short";
deleteVariables("$temp*");
t("bare name survives", $temp, "bare");
t("longer names deleted", $temp1 @ $tempList, "");
t("shorter name untouched", $tem, "short");
deleteVariables("$te*p");
t("middle star matches an empty run", $temp, "");

$pw::a = 1;
$pw::ab = 2;
$pw = 3;
export("$pw*", "pw.cs");
export("$pw::*b", "pwb.cs");

setModPaths("game");
t("trailing star needs a character", getFileCount("game/a.txt*"), 1);
t("search past the bare name", search("game/a.txt*"), "<game/a.txt2>");
t("middle star", getFileCount("game/a*.txt"), 2);
t("question mark after star", search("game/*?b.txt"), "<game/ab.txt>");
t("star after folder", getFileCount("game/*"), 4);
t("star run", getFileCount("game/**a.txt"), 2);

report("wildcards");
quit();
