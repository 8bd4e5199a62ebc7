// Sound files: a missing WAV plays its Ogg, WAV layouts that tools write play
// at their lengths, damaged ones are refused with one error, and streams play
// from stored and deflated archive members.
setModPaths("sounds;pack");
OpenALInitDriver();

datablock AudioDescription(OneShot) { volume = 1; };
datablock AudioDescription(Stream) { isStreaming = true; };
datablock AudioProfile(Only) { filename = "sounds/only.wav"; description = OneShot; };
datablock AudioProfile(Stored) { filename = "pack/stored.ogg"; description = Stream; };
datablock AudioProfile(Deflated) { filename = "PACK/deflated.ogg"; description = Stream; };
datablock AudioProfile(WaveMember) { filename = "pack/wave.wav"; description = Stream; };

function run()
{
   echo("only.wav plays its ogg " @ (alxPlay(Only) != 0));
   echo("len " @ alxGetWaveLen("sounds/len.wav"));
   %good = "fmt18 listFirst chunkAfter oddEight stereoEight";
   for (%i = 0; %i < getWordCount(%good); %i++)
   {
      %name = getWord(%good, %i);
      echo(%name @ " " @ alxGetWaveLen("sounds/" @ %name @ ".wav") @ " " @
           (alxCreateSource(OneShot, "sounds/" @ %name @ ".wav") != 0));
   }
   %bad = "dataFirst threeChannels truncated text";
   for (%i = 0; %i < getWordCount(%bad); %i++)
   {
      %name = getWord(%bad, %i);
      echo(%name @ " plays " @ alxCreateSource(OneShot, "sounds/" @ %name @ ".wav"));
      echo(%name @ " length " @ alxGetWaveLen("sounds/" @ %name @ ".wav"));
   }
   %streams = "Stored Deflated WaveMember";
   for (%i = 0; %i < getWordCount(%streams); %i++)
   {
      %profile = getWord(%streams, %i);
      %h = alxPlay(%profile);
      echo(%profile @ " streams " @ (%h != 0) @ " " @ alxIsPlaying(%h));
   }
   echo("deflated duration " @ alxGetStreamDuration(alxPlay(Deflated)));
   quit();
}
run();
