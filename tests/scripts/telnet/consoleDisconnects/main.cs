// Clients that misbehave or vanish are dropped; the game goes on.
telnetSetParameters($Game::argv1, "fullPass", "watchPass");
schedule(15000, 0, quit);

function flood()
{
   for (%i = 0; %i < 20000; %i++)
      echo("flood line " @ %i @ " ..........................................................");
   echo("flood done");
}
