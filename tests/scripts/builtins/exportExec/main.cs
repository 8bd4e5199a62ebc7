// export writes sorted script assignments with CR LF line ends; executing the
// file gives the values back, and exporting them again gives the same bytes.
$pref::cherry = "last";
$pref::apple = 3;
$pref::Banana = 0.25;
$pref::Quote = "say \"hi\"\tback\\slash\nnew line\r\x02";
for ($i = 0; $i < 300; $i++)
   $pref::long = $pref::long @ "0123456789";
$unrelated = "not exported";

export("$pref::*", "prefs.cs");
export("$PREF::C*", "prefs.cs", true);
export("$nothing::*", "none.cs");
export("$pref::a*");

$quoteBefore = $pref::Quote;
deleteVariables("$PREF::*");
echo("deleted <" @ $pref::cherry @ $pref::apple @ $pref::long @ ">");

exec("prefs.cs");
echo("cherry " @ $pref::cherry @ ", apple " @ $pref::apple @ ", banana " @ $pref::Banana);
echo("long " @ strlen($pref::long) @ ", quote same " @ (strcmp($pref::Quote, $quoteBefore) == 0));
echo("unrelated " @ $unrelated);

deleteVariables("$pref::cherry");
export("$pref::*", "again.cs");
quit();
