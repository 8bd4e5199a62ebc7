// A game idling in its main loop quits on a termination signal the way
// quit() does: onExit runs and the player ends normally.
function onExit()
{
   echo("onExit ran");
}
function tick(%n)
{
   echo("tick " @ %n);
   schedule(50, 0, tick, %n + 1);
}
schedule(50, 0, tick, 1);
