// Gains read back through the fixed curve; channel volumes gate one-shots;
// channels and enum names outside the tables are refused with their texts.
setModPaths("sounds");
OpenALInitDriver();

datablock AudioDescription(OnThree) { type = 3; };
datablock AudioDescription(LoopOnThree) { type = 3; isLooping = true; };
datablock AudioDescription(OnMinus) { type = -1; };
datablock AudioDescription(Loud) { volume = 7; };
datablock AudioProfile(Tone) { filename = "sounds/tone.wav"; description = Loud; };
datablock AudioProfile(ToneThree) { filename = "sounds/tone.wav"; description = OnThree; };
datablock AudioProfile(LoopThree) { filename = "sounds/tone.wav"; description = LoopOnThree; };
datablock AudioProfile(ToneMinus) { filename = "sounds/tone.wav"; description = OnMinus; };

function run()
{
   echo("clamped volume " @ Loud.volume);
   echo("channel from -1 " @ OnMinus.type);
   %h = alxPlay(Tone);
   alxSourcef(%h, "AL_GAIN", 0.5);
   echo("linear after gain " @ alxGetSourcef(%h, "AL_GAIN_LINEAR"));
   alxSourcef(%h, "al_gain_linear", 0.5);
   echo("gain after linear " @ alxGetSourcef(%h, "AL_GAIN"));
   alxSourcef(%h, "AL_GAIN_LINEAR", "nan");
   echo("gain after nan " @ alxGetSourcef(%h, "AL_GAIN"));
   alxListenerf("AL_GAIN_LINEAR", 0.5);
   echo("listener gain " @ alxGetListenerf("AL_GAIN"));
   echo("listener linear " @ alxGetListenerf("AL_GAIN_LINEAR"));

   echo("set channel 3 " @ alxSetChannelVolume(3, 0));
   echo("channel 3 " @ alxGetChannelVolume(3));
   echo("one-shot on 3 " @ alxPlay(ToneThree));
   echo("loop on 3 " @ (alxPlay(LoopThree) != 0));
   echo("channel -1 sound " @ (alxPlay(ToneMinus) != 0));
   echo("set 32 " @ alxSetChannelVolume(32, 1));
   echo("set -1 " @ alxSetChannelVolume(-1, 1));
   echo("get 32 " @ alxGetChannelVolume(32));
   echo("get -1 " @ alxGetChannelVolume(-1));
   echo("bad enum " @ alxGetSourcef(%h, "AL_BOGUS"));
   alxSourcef(%h, "AL_LOOPING", 1);
   alxSourcei(%h, "AL_GAIN", 1);
   echo("bad 3f " @ alxGetSource3f(%h, "AL_GAIN"));
   echo("position " @ alxGetSource3f(%h, "AL_POSITION"));
   alxSource3f(%h, "AL_POSITION", 1, 2);
   alxSource3f(%h, "AL_PITCH", 1, 2, 3);
   alListener3f("AL_POSITION", "1 2 3");
   echo("listener at " @ alGetListener3f("AL_POSITION"));
   alListener3f("AL_ORIENTATION", 0, 0, 1);
   alListener3f("AL_FOO", 1);
   echo("listener 3f bad " @ alGetListener3f("AL_ORIENTATION"));
   echo("listeneri bad " @ alGetListeneri("AL_GAIN"));
   echo("string bad [" @ alGetString("AL_GAIN") @ "]");
   echo("vendor " @ (alGetString("AL_VENDOR") !$= ""));
   echo("no profile " @ alxPlay(Nothing));
   echo("no block " @ alxCreateSource(Nothing));
   echo("stop zero"); alxStop(0);
   echo("stop junk"); alxStop(-123456789);
   echo("playing junk " @ alxIsPlaying(987654));
   echo("stream position of one-shot " @ alxGetStreamPosition(%h));
   echo("stream duration of 0 " @ alxGetStreamDuration(0));
   OpenALShutdownDriver();
   echo("after shutdown " @ alxPlay(Tone));
   quit();
}
run();
