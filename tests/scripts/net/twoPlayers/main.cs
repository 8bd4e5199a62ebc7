// Two players on 127.0.0.1: this one connects to the one in server/ with the
// base NetConnection class, which the server refuses to create; the server
// stays silent and the connection times out.
exec("testSupport/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
t("the client's port opens", setNetPort($Game::argv1 + 1), 1);
$c = new NetConnection();
schedule(1000, 0, start);

function start()
{
   $c.connect("127.0.0.1:" @ $Game::argv1);
   schedule(18000, 0, finish);
}

function finish()
{
   t("the unanswered connection timed out", isObject($c), 0);
   report("two players");
   quit();
}
