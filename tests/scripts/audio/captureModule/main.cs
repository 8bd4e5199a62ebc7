// A module streams its note, also when it is named like another tracker
// format.
setModPaths("music");
echo("init " @ OpenALInitDriver());
datablock AudioDescription(Music) { isStreaming = true; };
datablock AudioProfile(Mod) { filename = "music/tune.mod"; description = Music; };
datablock AudioProfile(It) { filename = "music/tune.it"; description = Music; };

function second()
{
   echo("it " @ (alxPlay(It) != 0));
   schedule(1200, 0, quit);
}
echo("mod " @ (alxPlay(Mod) != 0));
schedule(1200, 0, second);
