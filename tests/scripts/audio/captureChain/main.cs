// A looping stream whose profile names a successor at the end of its cycle:
// the capture goes from 440 Hz to 880 Hz without a gap.
setModPaths("music");
echo("init " @ OpenALInitDriver());
datablock AudioDescription(Music) { isStreaming = true; isLooping = true; };
datablock AudioProfile(Low) { filename = "music/low.ogg"; description = Music; };
datablock AudioProfile(High) { filename = "music/high.ogg"; description = Music; };

function Low::onSoundCycleEnd(%this)
{
   echo("cycle end of " @ %this.getName());
   $Audio::nextSreamingProfile = "High";
}

echo("play " @ (alxPlay(Low) != 0));
schedule(2600, 0, quit);
