// Stepping in, over and out of script calls.
dbgSetParameters($Game::argv1, "dbgPass");
exec("debugee.cs");
schedule(20000, 0, quit);
