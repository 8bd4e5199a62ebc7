// A script that never returns keeps the main loop from running: a
// termination signal must still end the player, and quickly.
function onExit()
{
   echo("onExit ran");
}
function spin()
{
   echo("spinning");
   while (1) {}
}
spin();
