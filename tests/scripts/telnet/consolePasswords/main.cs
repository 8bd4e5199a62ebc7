// The remote console gives three password tries, then hangs up.
telnetSetParameters($Game::argv1, "fullPass", "watchPass");
schedule(20000, 0, quit);
