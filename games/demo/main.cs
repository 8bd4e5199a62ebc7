// The bundled demo game: shows what the player can do today.

function onExit()
{
   echo("Demo finished after " @ getSimTime() @ " ms of game time.");
}

echo("Player " @ getVersionString() @ " (" @ getBuildString() @ ", built " @ getCompileTimeString() @ ")");
echo("Running on " @ $platform @ " with " @ $Game::argc @ " argument(s).");

$pref::Video::resolution = "800 600 32";
if (!createCanvas("Player Demo"))
{
   echo("Another copy of the demo is already running.");
   quit();
}
echo("Close the window to end the demo.");
