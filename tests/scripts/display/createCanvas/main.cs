// createCanvas opens the real window in the preferred mode and logs each step.
$pref::Video::resolution = "800 600 32";
$pref::Video::fullScreen = false;
if (createCanvas("Display Test"))
   echo("canvas created");
echo("res=" @ getRes());
echo("devices=" @ getDisplayDeviceList());
echo("fullScreen=" @ isFullScreen());
echo("displayDevice=" @ $pref::Video::displayDevice);
echo("resolutionPref=" @ $pref::Video::resolution);
echo("fullScreenOnly=" @ isDeviceFullScreenOnly("OpenGL"));
quit();
