// Two players on 127.0.0.1: this one refreshes the server of server/ by its
// address, then runs a local query in which a favourite names the server
// (where a broadcast goes does not matter), and reads what it found.
exec("testSupport/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
$server = "127.0.0.1:" @ $Game::argv1;
t("the client's port opens", setNetPort($Game::argv1 + 1), 1);
$pref::Client::ServerFavoriteCount = 1;
$Pref::Client::ServerFavorite0 = "Favourite" TAB $server;
$step = 0;

function onServerQueryStatus(%status, %message, %fraction)
{
   if (%status !$= "done")
      return;
   t("step " @ $step @ " ends", %message SPC %fraction, "One server found. 1");
   t("one entry", getServerCount(), 1);
   t("its details", setServerInfo(0), 1);
   t("address", $ServerInfo::Address, "IP:" @ $server);
   t("types", $ServerInfo::GameType SPC $ServerInfo::MissionType SPC $ServerInfo::MissionName, "ctf dm arena");
   t("counts", $ServerInfo::PlayerCount SPC $ServerInfo::MaxPlayers SPC $ServerInfo::BotCount, "3 12 1");
   t("flags", $ServerInfo::Dedicated SPC $ServerInfo::Password SPC $ServerInfo::Status, "1 0 1073741825");
   t("info and state", $ServerInfo::Info @ "/" @ $ServerInfo::State, "Welcome/round " @ ($step + 1));
   $step++;
   if ($step == 1)
   {
      t("the name came from the server", $ServerInfo::Name, "Loopback server");
      schedule(10, 0, queryLanServers, $Game::argv1, 0, "", "", 0, 255, 255, 0, 0, 0, 0);
   }
   else
   {
      t("the favourite's name stays", $ServerInfo::Name SPC $ServerInfo::Favorite, "Favourite 1");
      // The server's processor speed, for check.py.
      %file = new FileObject();
      %file.openForWrite("cpu.txt");
      %file.writeLine($ServerInfo::CPUSpeed);
      %file.close();
      %file.delete();
      report("query two players");
      quit();
   }
}

schedule(1000, 0, querySingleServer, $server, 0);
schedule(15000, 0, quit);
