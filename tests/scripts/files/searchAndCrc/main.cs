// Searches walk the newest entries first; a folder is scanned in name order.
// The CRC of "abc" by the rule (reflected table of 0xEDB88320, start
// 0xFFFFFFFF, no final complement) is 0xCADBBE3D, -891568579 as an integer.
setModPaths("game");

function search(%pattern)
{
   %list = "";
   for (%file = findFirstFile(%pattern); %file !$= ""; %file = findNextFile(%pattern))
      %list = %list @ "<" @ %file @ ">";
   echo("search " @ %pattern @ " " @ %list @ " count " @ getFileCount(%pattern));
}

search("*.png");
search("game/*.TXT");
echo("crc " @ getFileCRC("game/abc.txt"));
echo("crc of a missing file " @ getFileCRC("game/none.txt"));
echo("isFile " @ isFile("GAME/ABC.TXT") @ isFile("game/none.txt"));
echo("mods " @ getModPaths());
quit();
