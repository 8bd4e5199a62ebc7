// A one-second 440 Hz one-shot, captured: its pitch for its length, then silence.
setModPaths("sounds");
echo("init " @ OpenALInitDriver());
datablock AudioDescription(OneShot) { volume = 1; };
datablock AudioProfile(A440) { filename = "sounds/a440.wav"; description = OneShot; };
echo("play " @ (alxPlay(A440) != 0));
schedule(1800, 0, quit);
