// The game port seen from a UDP peer (client.py, on the case's port + 1):
// challenges are answered until allowConnections(false), connect requests for
// classes that refuse remote creation get no reply, and a connection whose
// challenges go unanswered sends five of them and is gone.
exec("testSupport/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
$port = $Game::argv1;
$peer = $port + 1;

// ---- texts, rates and local pairs: no network needed ----
$long = "ip:";
for ($i = 0; $i < 300; $i++)
   $long = $long @ "a";
$c = new NetConnection();
$c.connect($long);
$c.connect("ip:");
$c.connect("broadcast:5");
t("broadcast address", $c.getAddress(), "IP:Broadcast:5");
$c.delete();
$pref::Net::PacketSize = 1000;
$pref::Net::PacketRateToClient = 0;
$pref::Net::PacketRateToServer = 99;
$r = new NetConnection();
$r.checkMaxRate();
t("rates are clamped and written back", $pref::Net::PacketSize SPC $pref::Net::PacketRateToClient SPC
  $pref::Net::PacketRateToServer, "450 1 32");
t("the base class pairs with nobody", $r.connectLocal(), "Unknown Error");
t("the failed pair deleted its caller", isObject($r), 0);

t("the port opens", setNetPort($port), 1);
schedule(2000, 0, takenPort);

function takenPort()
{
   // The peer holds $peer: a second process may not share it.
   t("a taken port fails", setNetPort($peer), 0);
   t("the port opens again", setNetPort($port), 1);
   $c = new NetConnection();
   $c.connect("127.0.0.1:" @ $peer);
   t("the peer's address", $c.getAddress(), "IP:127.0.0.1:" @ $peer);
   schedule(17000, 0, afterTimeout);
}

function afterTimeout()
{
   t("the unanswered connection is gone", isObject($c), 0);
   allowConnections(false);
   echo("connections refused");
   schedule(5000, 0, finish);
}

function finish()
{
   report("handshake");
   quit();
}
