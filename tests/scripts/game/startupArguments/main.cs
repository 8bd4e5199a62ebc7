// Arguments reach scripts split at white space; argument 0 is the player.
echo("argc=" @ $Game::argc);
for ($i = 1; $i < $Game::argc; $i++)
   echo("argv" @ $i @ "=" @ $Game::argv[$i]);
echo("version=" @ getVersionNumber() @ " " @ getVersionString() @ " " @ getBuildString());
echo("platform=" @ $platform);
quit();
