// The bundled demo game: shows what the player can do today. It opens the
// game window, builds a few objects, and reports on a schedule until the
// window is closed.

function onExit()
{
   echo("Demo finished after " @ getSimTime() @ " ms of game time.");
}

function Ticker::onAdd(%this)
{
   %this.ticks = 0;
}

function Ticker::tick(%this)
{
   %this.ticks++;
   %words = "one two three four five six seven eight nine ten";
   echo("Tick " @ %this.ticks @ " (" @ getWord(%words, (%this.ticks - 1) % getWordCount(%words)) @ ")" @
        "  sim " @ getSimTime() @ " ms, " @ $fps::real @ " fps, random " @ getRandom(1, 6));
   %this.schedule(1000, "tick");
}

echo("Player " @ getVersionString() @ " (" @ getBuildString() @ ", built " @ getCompileTimeString() @ ")");
echo("Running on " @ $platform @ " with " @ $Game::argc @ " argument(s).");

$pref::Video::resolution = "800 600 32";
$pref::Video::maxfps = 60;
if (!createCanvas("Player Demo"))
{
   echo("Another copy of the demo is already running.");
   quit();
}

new ScriptObject(DemoTicker) { class = "Ticker"; };
DemoTicker.tick();
echo("Close the window to end the demo.");
