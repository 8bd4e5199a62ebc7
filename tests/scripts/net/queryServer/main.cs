// The player as a server, asked by client.py: it is the configured master
// (127.0.0.1, the case's port + 1) and a stranger (127.0.0.2). The first
// info request makes the server single-player and the next one multi-player
// again, so the client sees pings refused and info requests still answered
// in between.
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort($Game::argv1);
$Pref::Master0 = "2:127.0.0.1:" @ ($Game::argv1 + 1);
$Pref::Server::Name = "Srv";
$Pref::Server::MaxPlayers = 16;
$Pref::Server::RegionMask = 5;
$Pref::Server::Info = "hi";
$Server::GameType = "ctf";
$Server::MissionType = "dm";
$Server::MissionName = "arena.mis";
$Server::PlayerCount = 3;
$Server::BotCount = 1;
$Server::GuidList = "11\t22";
$Server::ServerType = "MultiPlayer";
$queries = 0;

function onServerInfoQuery()
{
   $queries++;
   $Server::ServerType = $queries == 1 ? "singleplayer" : "MultiPlayer";
   return "state " @ $queries;
}

// Once client.py listens.
schedule(1000, 0, startHeartbeat);
schedule(15000, 0, quit);
