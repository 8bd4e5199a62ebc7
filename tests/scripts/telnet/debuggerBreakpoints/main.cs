// Breakpoints with pass counts, conditions and the clear flag.
dbgSetParameters($Game::argv1, "dbgPass");
exec("debugee.cs");
schedule(20000, 0, quit);
