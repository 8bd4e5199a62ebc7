// A stream with about 3 s queued, then a script that holds the main loop
// for 5 s: the queue runs dry, and the stream plays again afterwards.
setModPaths("music");
echo("init " @ OpenALInitDriver());
datablock AudioDescription(Music) { isStreaming = true; };
datablock AudioProfile(Tune) { filename = "music/tune.ogg"; description = Music; };

function stall()
{
   %end = getRealTime() + 5000;
   while (getRealTime() < %end)
      %spin++;
   echo("stall over");
   schedule(1500, 0, finish);
}

function finish()
{
   echo("playing after " @ alxIsPlaying($tune));
   quit();
}

$tune = alxPlay(Tune);
echo("play " @ ($tune != 0));
schedule(300, 0, stall);
