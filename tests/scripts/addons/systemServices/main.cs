// System services with no sound device, a stand-in opener and a test user's folders.
function runCase()
{
   echo("volume " @ GetSystemVolume() SPC SetSystemVolume(50) SPC GetSystemSoundOn() SPC SetSystemSoundOn(false));
   echo("full path " @ (GetFullPathName("a\\..\\b\\c.txt") $= GetFullPathName("b/c.txt")) SPC
      getSubStr(GetFullPathName("a\\..\\b\\c.txt"), 0, 1));
   echo("documents " @ (GetUserDocumentsFolder() $= GetFullPathName("home/Papers")));
   echo("common documents " @ (GetCommonDocumentsFolder() !$= ""));
   %power = GetSystemPowerStatus();
   echo("power known " @ (%power == 128 || %power == 255 || %power < 16));
   %resident = dumpUsedMemory();
   echo("memory " @ (%resident > 0));
   echo("file url " @ openUrlInBrowser("file:///readme.txt"));
   echo("web url " @ openUrlInBrowser("https://example.org"));
}

runCase();
quit();
