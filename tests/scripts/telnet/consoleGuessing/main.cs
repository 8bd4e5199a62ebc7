// Wrong passwords slow their sender down while the game keeps running.
telnetSetParameters($Game::argv1, "fullPass", "watchPass");
schedule(20000, 0, quit);

$beats = 0;
function beat()
{
   $beats++;
   schedule(10, 0, beat);
}
beat();
