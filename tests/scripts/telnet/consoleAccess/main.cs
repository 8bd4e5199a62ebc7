// Full access runs typed lines and shows their output; listen-only access
// only reads the output.
telnetSetParameters($Game::argv1, "fullPass", "watchPass");
schedule(15000, 0, quit);
