// quit() ends the main loop; onExit still runs before shutdown.
function onExit()
{
   echo("onExit argv0=" @ $Game::argv0);
}
echo("before quit");
quit();
echo("after quit, still in main.cs");
