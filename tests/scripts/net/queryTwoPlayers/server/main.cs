// The server of the two-player query case: it opens the port, describes
// itself through $Server::* and $Pref::Server::*, and counts the info
// requests it answers.
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort($Game::argv1);
$Pref::Server::Name = "Loopback server";
$Server::GameType = "ctf";
$Server::MissionType = "dm";
$Server::MissionName = "arena.mis";
$Server::Dedicated = 1;
$Server::PlayerCount = 3;
$Server::BotCount = 1;
$Pref::Server::MaxPlayers = 12;
$Pref::Server::Info = "Welcome";
$answered = 0;

function onServerInfoQuery()
{
   $answered++;
   return "round " @ $answered;
}

function finish()
{
   echo("the server answered " @ $answered @ " info requests");
   quit();
}
schedule(12000, 0, finish);
