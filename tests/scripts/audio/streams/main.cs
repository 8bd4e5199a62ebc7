// Streams by kind: Ogg knows its length, WAV and module streams say they
// cannot tell; a text named like a module does not play.
setModPaths("music");
OpenALInitDriver();

datablock AudioDescription(Stream) { isStreaming = true; };
datablock AudioProfile(Long) { filename = "music/long.ogg"; description = Stream; };
datablock AudioProfile(Wave) { filename = "music/wave.wav"; description = Stream; };
datablock AudioProfile(Tune) { filename = "music/tune.mod"; description = Stream; };
datablock AudioProfile(TuneIt) { filename = "music/tune.it"; description = Stream; };
datablock AudioProfile(Text) { filename = "music/x.mod"; description = Stream; };
datablock AudioProfile(Missing) { filename = "music/none.ogg"; description = Stream; };
datablock AudioProfile(FarPattern) { filename = "music/tune.mod"; description = Stream; startPattern = 5; };

function run()
{
   %ogg = alxPlay(Long);
   echo("ogg duration " @ alxGetStreamDuration(%ogg));
   echo("ogg position " @ (alxGetStreamPosition(%ogg) >= 0));
   echo("wav duration " @ alxGetStreamDuration(alxPlay(Wave)));
   %mod = alxPlay(Tune);
   echo("mod playing " @ alxIsPlaying(%mod));
   echo("mod duration " @ alxGetStreamDuration(%mod));
   echo("mod position " @ alxGetStreamPosition(%mod));
   echo("it playing " @ alxIsPlaying(alxPlay(TuneIt)));
   echo("text " @ alxPlay(Text));
   echo("missing " @ alxPlay(Missing));
   echo("far pattern " @ alxPlay(FarPattern));
   quit();
}
run();
