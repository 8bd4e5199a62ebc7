// export writes sorted script assignments with CR LF line ends; executing the
// file gives the values back, and exporting them again gives the same bytes.
$opts::cherry = "last";
$opts::apple = 3;
$opts::Banana = 0.25;
$opts::Quote = "say \"hi\"\tback\\slash\nnew line\r\x02";
for ($i = 0; $i < 300; $i++)
   $opts::long = $opts::long @ "0123456789";
$unrelated = "not exported";

export("$opts::*", "prefs.cs");
export("$OPTS::C*", "prefs.cs", true);
export("$nothing::*", "none.cs");
export("$opts::a*");

$quoteBefore = $opts::Quote;
deleteVariables("$OPTS::*");
echo("deleted <" @ $opts::cherry @ $opts::apple @ $opts::long @ ">");

exec("prefs.cs");
echo("cherry " @ $opts::cherry @ ", apple " @ $opts::apple @ ", banana " @ $opts::Banana);
echo("long " @ strlen($opts::long) @ ", quote same " @ (strcmp($opts::Quote, $quoteBefore) == 0));
echo("unrelated " @ $unrelated);

deleteVariables("$opts::cherry");
export("$opts::*", "again.cs");
quit();
