// Gem Dash: the bundled demo game.
//
// A short top-down collecting game: walk through a cave that is larger than
// the screen, pick up every gem and keep away from the bouncing spiky balls.
// It shows the pieces a game is made of: a splash, a menu, an options dialog,
// saved preferences and key bindings, a scene with sprites, animation,
// collisions and a following camera, a HUD, sound effects and streamed music.
//
// Where everything comes from
//   main.cs           this file: arguments, preferences, start-up
//   scripts/prefs.cs  the preferences: defaults, checks, saving
//   scripts/audio.cs  sound effects, channels and music
//   scripts/input.cs  the key, joystick and global bindings
//   scripts/level.cs  the level: image maps, animations, walls, gems, hazards
//   scripts/game.cs   a round of play: movement, pickups, hurts, pause, the end
//   gui/*.gui         the screens, one file each; gui/profiles.cs their look
//   data/             made by tools/makeAssets.py (the CMake target
//                     demo_assets), never edited by hand:
//     images/*.png    pixel art painted by makeAssets.py on one palette
//     sounds/*.wav    effects synthesised by makeAssets.py
//     music/menu.mod  a 4-channel module written note by note by makeAssets.py
//     music/level1.ogg, music/level2.ogg
//                     tunes synthesised by makeAssets.py, encoded by
//                     tools/encodeOgg.cpp (libvorbisenc)
//   Text is drawn in the system's Liberation faces ("Arial" selects Liberation
//   Sans). No file comes from anywhere else.
//
// Arguments
//   -jsave <file>     record this session into a journal
//   -jplay <file>     replay a recorded session (no splash; the game's
//                     warnings and errors go to warnings.log)

// ---- arguments ---------------------------------------------------------------------------------
// Journals must start before anything else happens, so that the whole
// session is recorded or replayed.
function parseArguments()
{
   $Demo::replaying = false;
   for (%i = 1; %i < $Game::argc; %i++)
   {
      %arg = $Game::argv[%i];
      %next = %i + 1 < $Game::argc ? $Game::argv[%i + 1] : "";
      if (%arg $= "-jsave" && %next !$= "")
      {
         saveJournal(%next);
         %i++;
      }
      else if (%arg $= "-jplay" && %next !$= "")
      {
         $Demo::replaying = true;
         playJournal(%next, true);
         %i++;
      }
      else
         echo("Demo: unknown argument \"" @ %arg @ "\" (use -jsave <file> or -jplay <file>)");
   }
}
parseArguments();

// ---- the game's files --------------------------------------------------------------------------
// The per-user folder for user/ paths: ~/.local/share/PlayerDemo/GemDash.
$GameParams::ProviderDir = "PlayerDemo";
$GameParams::GameDir = "GemDash";
$GUI::fontCacheDirectory = "data/fonts";
setModPaths("data");

exec("scripts/prefs.cs");
exec("scripts/audio.cs");
exec("scripts/input.cs");
exec("scripts/game.cs");

// Defaults first, then what the player saved: a broken file leaves the
// defaults (and the default key map) in place.
setDefaultPrefs();
buildDefaultBindings();
loadPrefs();

// ---- the window --------------------------------------------------------------------------------
$pref::Video::displayDevice = "OpenGL";
$pref::Video::resolution = "640 480 32";
$pref::Video::maxfps = 50;
if (!createCanvas("Gem Dash"))
{
   echo("Demo: another copy of the game is already running.");
   quit();
}
else
{
   initAudio();

   // A replay is checked against pictures and logs: from here on (past the
   // window's and the sound device's reports, which describe the machine),
   // every warning and error goes to a file the check reads.
   if ($Demo::replaying)
   {
      new ConsoleLogger(DemoWarnings, "warnings.log");
      DemoWarnings.level = "warning";
   }

   // Image maps load their pictures as they are made, so after the window.
   exec("scripts/level.cs");
   exec("gui/profiles.cs");
   exec("gui/splash.gui");
   exec("gui/mainMenu.gui");
   exec("gui/options.gui");
   exec("gui/rebind.gui");
   exec("gui/play.gui");
   exec("gui/pause.gui");
   exec("gui/endRound.gui");
   Canvas.setCursor(DemoCursor);
   applyPrefs();

   // The splash fades by the real clock, so a replay (which must show the
   // same pictures every time) goes straight to the menu.
   if ($Demo::replaying)
      showMenu();
   else
      showSplash();
}

// Called by the player when the game ends, however it ends.
function onExit()
{
   savePrefs();
}
