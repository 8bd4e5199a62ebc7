// Mode requests the display cannot meet are bent or refused with a warning.
// Each step is announced first, so that its warning follows its name.
$pref::Video::resolution = "800 600 32";
createCanvas("Mode Test");

echo("step tiny");
$result = setRes(600, 400);
echo("tiny=" @ $result);

echo("step huge");
$result = setRes(4000, 3000);
echo("huge=" @ $result @ " " @ getRes());

echo("step depth24");
$result = setRes(640, 480, 24);
echo("depth24=" @ $result @ " " @ getRes());

echo("step noDepth");
$result = setRes(800, 600);
echo("noDepth=" @ $result @ " " @ getRes());

echo("step switch");
$result = switchBitDepth();
echo("switch=" @ $result @ " " @ getRes());

echo("step screenModeTiny");
$result = setScreenMode(320, 200, 32, false);
echo("screenModeTiny=" @ $result);

echo("step d3d");
$result = setDisplayDevice("D3D");
echo("d3d=" @ $result);

echo("step voodoo");
$result = getResolutionList("Voodoo2");
echo("voodoo=[" @ $result @ "]");
quit();
