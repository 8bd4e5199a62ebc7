// Server queries against the fakes of client.py (the case's port + 1 on
// 127.0.0.x): a silent master, a master whose list loses packet 2, servers
// that each fail one filter or answer only in part, then a local query of
// favourites that is stopped, a refresh and a cancel.
exec("testSupport/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
$fakes = $Game::argv1 + 1;
t("the port opens", setNetPort($Game::argv1), 1);
$pref::Net::RegionMask = 2;
$step = 0;
$log = "";

function onServerQueryStatus(%status, %message, %fraction)
{
   $log = $log @ %status @ "|" @ %message @ "|" @ %fraction @ ";";
   if (%status $= "done")
      schedule(10, 0, "step" @ $step);
}

function step0()
{
   // The silent master: three list requests 2 s apart, then the end.
   $Pref::Master0 = "2:127.0.0.20:" @ $fakes;
   queryMasterServer(2, "ctf", "dm", 2, 8, 2, 0, 400, 500, 131);
   $step = 1;
}

function step1()
{
   t("the silent master", $log, "start|Querying master server|0;update|Retrying the master server...|0;" @
     "update|Retrying the master server...|0;done|No master servers found.|0;");
   $log = "";
   $Pref::Master0 = "2:127.0.0.1:" @ $fakes;
   queryMasterServer(2, "ctf", "dm", 2, 8, 2, 0, 400, 500, 131);
   $step = 2;
}

function step2()
{
   t("three servers are left", getServerCount(), 3);
   t("the good one", setServerInfo(0) SPC $ServerInfo::Address SPC $ServerInfo::Name SPC $ServerInfo::Status,
     "1 IP:127.0.0.2:" @ $fakes @ " Fake 0 1073741825");
   t("its details", $ServerInfo::GameType SPC $ServerInfo::MissionName SPC $ServerInfo::PlayerCount SPC
     $ServerInfo::CPUSpeed SPC $ServerInfo::Info SPC $ServerInfo::State, "ctf arena 3 1000 info 0 state");
   t("the one that answered pings only failed",
     setServerInfo(1) SPC $ServerInfo::Address SPC $ServerInfo::Status SPC $ServerInfo::GameType @ "/",
     "1 IP:127.0.0.13:" @ $fakes @ " -2147483648 /");
   t("a wrong key changed nothing",
     setServerInfo(2) SPC $ServerInfo::Address SPC $ServerInfo::Status SPC $ServerInfo::GameType @ "/",
     "1 IP:127.0.0.14:" @ $fakes @ " -2147483648 /");
   t("the last status", getSubStr($log, strlen($log) - 24, 24), "done|3 servers found.|1;");

   // Favourites: one answers, one does not and is dropped by the stop.
   $log = "";
   $pref::Client::ServerFavoriteCount = 2;
   $Pref::Client::ServerFavorite0 = "Good" TAB "127.0.0.2:" @ $fakes;
   $Pref::Client::ServerFavorite1 = "Gone" TAB "127.0.0.20:" @ $fakes;
   queryLanServers($fakes, 2, "race", "tdm", 0, 255, 255, 0, 0, 0, 0);
   schedule(1000, 0, stopServerQuery);
   $step = 3;
}

function step3()
{
   t("after the stop", getSubStr($log, strlen($log) - 24, 24), "done|2 servers found.|1;");
   t("the answering favourite", setServerInfo(0) SPC $ServerInfo::Name SPC $ServerInfo::Favorite SPC
     $ServerInfo::Status, "1 Good 1 1073741825");
   t("the silent favourite", setServerInfo(1) SPC $ServerInfo::Name SPC $ServerInfo::Favorite SPC
     $ServerInfo::Status, "1 Gone 1 0");
   $log = "";
   querySingleServer("127.0.0.2:" @ $fakes, 2);
   t("a refresh marks the entry", setServerInfo(0) SPC $ServerInfo::Status, "1 536870912");
   $step = 4;
}

function step4()
{
   t("the refresh", $log, "start|Refreshing server...|0;query|Querying servers: 1 left...|0.5;" @
     "query|Querying servers: 0 left...|1;done|2 servers found.|1;");
   t("refreshed", setServerInfo(0) SPC $ServerInfo::Status, "1 1073741825");
   querySingleServer("127.0.0.20:" @ $fakes, 0);
   schedule(300, 0, step5);
}

function step5()
{
   cancelServerQuery();
   t("the cancelled server failed", setServerInfo(1) SPC $ServerInfo::Status, "1 -2147483648");
   t("past the end", setServerInfo(2), 0);
   // client.py ends 1.5 s after it has seen everything.
   schedule(2500, 0, finish);
}

function finish()
{
   report("query fakes");
   quit();
}

schedule(500, 0, step0);
schedule(45000, 0, finish);
