// A debugger session: password, requests that answer, a breakpoint hit.
dbgSetParameters($Game::argv1, "dbgPass");
exec("debugee.cs");
schedule(20000, 0, quit);
