// The player's preferences. They live in $pref::Demo::* variables, are saved
// with export() as a script (user/prefs.cs) and read back by running it.
// Whatever the file says, every value is checked before the game uses it:
// the file is the player's, and may be old, edited by hand or broken.

function setDefaultPrefs()
{
   $pref::Demo::music = true;         // play the music
   $pref::Demo::banner = false;       // the scene's statistics banner
   $pref::Demo::difficulty = "Normal"; // Easy, Normal or Hard
   $pref::Demo::musicVolume = 0.8;    // 0 to 1
   $pref::Demo::effectsVolume = 1;    // 0 to 1
}

// Runs the saved preferences and bindings, if there are any. A file that
// does not compile reports its error and changes nothing.
function loadPrefs()
{
   if (isFile("user/prefs.cs"))
      exec("user/prefs.cs");
   if (isFile("user/bindings.cs"))
      exec("user/bindings.cs");
   checkPrefs();
   echo("Demo: preferences difficulty " @ $pref::Demo::difficulty @ ", music volume " @
        $pref::Demo::musicVolume @ ", effects volume " @ $pref::Demo::effectsVolume @ ", dash on " @
        getField(moveMap.getBinding("doDash"), 1));
}

// Brings every preference into its range.
function checkPrefs()
{
   $pref::Demo::music = $pref::Demo::music ? 1 : 0;
   $pref::Demo::banner = $pref::Demo::banner ? 1 : 0;
   $pref::Demo::musicVolume = clampUnit($pref::Demo::musicVolume);
   $pref::Demo::effectsVolume = clampUnit($pref::Demo::effectsVolume);
   %level = $pref::Demo::difficulty;
   if (%level !$= "Easy" && %level !$= "Normal" && %level !$= "Hard")
      $pref::Demo::difficulty = "Normal";
}

// A number from 0 to 1; text that is not a number counts as 0.
function clampUnit(%value)
{
   %value = %value + 0;
   if (%value < 0)
      return 0;
   if (%value > 1)
      return 1;
   return %value;
}

// Writes the preferences and the key map to the per-user folder. Only the
// game's own variables are exported, so the file does not depend on the
// machine it was written on.
function savePrefs()
{
   checkPrefs();
   export("$pref::Demo::*", "user/prefs.cs");
   moveMap.save("user/bindings.cs");
   echo("Demo: preferences saved");
}
