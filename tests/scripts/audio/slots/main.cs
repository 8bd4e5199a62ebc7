// Sixteen sources: the seventeenth equal one-shot gets none; a loop without a
// source still gets a handle and plays once a source frees; a sound created
// and not played is gone after the next audio update.
setModPaths("sounds");
echo("init " @ OpenALInitDriver());

datablock AudioDescription(OneShot) { volume = 1.0; };
datablock AudioDescription(Looping) { volume = 1.0; isLooping = true; };
datablock AudioProfile(Short) { filename = "sounds/short.wav"; description = OneShot; };
datablock AudioProfile(Long) { filename = "sounds/long.wav"; description = OneShot; };
datablock AudioProfile(Loop) { filename = "sounds/long.wav"; description = Looping; };

function start()
{
   for (%i = 0; %i < 16; %i++)
   {
      %h = alxPlay(Short);
      if (%h == 0)
         echo("one-shot " @ %i @ " refused");
      $handles[%i] = %h;
   }
   echo("seventeenth " @ alxPlay(Long));
   $loop = alxCreateSource(Loop);
   echo("loop handle negative " @ ($loop < 0));
   echo("loop play " @ (alxPlay($loop) == $loop));
   echo("loop playing at once " @ alxIsPlaying($loop));
   echo("one-shot playing " @ alxIsPlaying($handles[0]));
}
start();

function later()
{
   echo("loop playing later " @ alxIsPlaying($loop));
   echo("loop gain linear " @ alxGetSourcef($loop, "AL_GAIN_LINEAR"));
   alxStopAll();
   $unplayed = alxCreateSource(Long);
   echo("created " @ ($unplayed != 0) @ " playing " @ alxIsPlaying($unplayed));
   schedule(400, 0, afterUpdate);
}

function afterUpdate()
{
   echo("unplayed after update " @ alxPlay($unplayed));
   quit();
}

schedule(1500, 0, later);
