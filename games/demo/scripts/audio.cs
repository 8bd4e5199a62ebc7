// Sound: one-shot effects and streamed music, each on its own channel so the
// options can set their volumes apart.

$Demo::effectsChannel = 1;
$Demo::musicChannel = 2;

datablock AudioDescription(EffectDescription)
{
   volume = 1;
   isLooping = false;
   type = $Demo::effectsChannel;
};

// Music streams from its file as it plays instead of being loaded whole.
datablock AudioDescription(MusicDescription)
{
   volume = 1;
   isLooping = true;
   isStreaming = true;
   type = $Demo::musicChannel;
};

datablock AudioProfile(ClickSound) { filename = "data/sounds/click.wav"; description = EffectDescription; };
datablock AudioProfile(PickupSound) { filename = "data/sounds/pickup.wav"; description = EffectDescription; };
datablock AudioProfile(HurtSound) { filename = "data/sounds/hurt.wav"; description = EffectDescription; };
datablock AudioProfile(DashSound) { filename = "data/sounds/dash.wav"; description = EffectDescription; };
datablock AudioProfile(WinSound) { filename = "data/sounds/win.wav"; description = EffectDescription; };
datablock AudioProfile(LoseSound) { filename = "data/sounds/lose.wav"; description = EffectDescription; };

// The menu plays a tracker module; a round plays two Ogg tunes in turn.
datablock AudioProfile(MenuMusic) { filename = "data/music/menu.mod"; description = MusicDescription; };
datablock AudioProfile(LevelMusicA) { filename = "data/music/level1.ogg"; description = MusicDescription; };
datablock AudioProfile(LevelMusicB) { filename = "data/music/level2.ogg"; description = MusicDescription; };

// When a streamed tune reaches its end, its profile may name the next one:
// the stream goes on with that file without a gap. The callback runs between
// two blocks of sound, so it only names the successor and does nothing else.
function LevelMusicA::onSoundCycleEnd(%this)
{
   $Audio::nextSreamingProfile = "LevelMusicB";
}

function LevelMusicB::onSoundCycleEnd(%this)
{
   $Audio::nextSreamingProfile = "LevelMusicA";
}

// Opens the sound device. Without one the game runs on, silent.
function initAudio()
{
   $Demo::audio = OpenALInitDriver();
   if (!$Demo::audio)
      echo("Demo: no sound device could be opened; the game runs silent.");
}

function applyVolumes()
{
   if (!$Demo::audio)
      return;
   alxSetChannelVolume($Demo::musicChannel, $pref::Demo::musicVolume);
   alxSetChannelVolume($Demo::effectsChannel, $pref::Demo::effectsVolume);
}

function playEffect(%profile)
{
   if ($Demo::audio)
      alxPlay(%profile);
}

// Starts a tune (stopping the one playing); with music turned off, stops only
// but remembers the tune, which the music check box starts again.
function playMusic(%profile)
{
   if (!$Demo::audio)
      return;
   if ($Demo::musicHandle)
      alxStop($Demo::musicHandle);
   $Demo::musicHandle = 0;
   $Demo::musicProfile = %profile;
   if ($pref::Demo::music)
      $Demo::musicHandle = alxPlay(%profile);
}
