// Setting the console's parameters again on the same port replaces the
// passwords; an empty password disables its access level.
telnetSetParameters($Game::argv1, "first", "");
schedule(15000, 0, quit);
