// The server of the two-player case: it opens the port and waits.
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort($Game::argv1);
schedule(21000, 0, quit);
