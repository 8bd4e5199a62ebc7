// The wave device without a file to write is no device at all: the driver
// does not start, sounds do not play, and the game goes on.
datablock AudioDescription(OneShot) { volume = 1; };
datablock AudioProfile(P) { filename = "tone.wav"; description = OneShot; };
echo("init " @ OpenALInitDriver());
echo("play " @ alxPlay(P));
echo("length " @ alxGetWaveLen("tone.wav"));
echo("volume " @ alxSetChannelVolume(1, 0.5));
alxStopAll();
echo("still running");
schedule(300, 0, quit);
