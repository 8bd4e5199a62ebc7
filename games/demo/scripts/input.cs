// Input. moveMap holds the controls of a round and is pushed only while one
// runs; GlobalActionMap sees every event first, whatever screen is up.
//
// Menu: Return plays.
// Keyboard: arrows or WASD walk, space dashes, Escape pauses.
// Joystick: the stick walks (with a dead zone in the middle), button 0 dashes.
// Anywhere: F3 shows the scene statistics, F12 saves a screenshot in shots/.

// Builds the default key map. The saved bindings (user/bindings.cs) replace
// it when they run, so the defaults are always there first: a broken file
// cannot leave the game without controls.
function buildDefaultBindings()
{
   if (isObject(moveMap))
      moveMap.delete();
   new ActionMap(moveMap);

   // Walking keys run a statement on press and one on release. (A function
   // binding would do too, but binding a function again moves it: each
   // function has one key.)
   moveMap.bindCmd(keyboard, "left", "moveLeft(1);", "moveLeft(0);");
   moveMap.bindCmd(keyboard, "right", "moveRight(1);", "moveRight(0);");
   moveMap.bindCmd(keyboard, "up", "moveUp(1);", "moveUp(0);");
   moveMap.bindCmd(keyboard, "down", "moveDown(1);", "moveDown(0);");
   moveMap.bindCmd(keyboard, "a", "moveLeft(1);", "moveLeft(0);");
   moveMap.bindCmd(keyboard, "d", "moveRight(1);", "moveRight(0);");
   moveMap.bindCmd(keyboard, "w", "moveUp(1);", "moveUp(0);");
   moveMap.bindCmd(keyboard, "s", "moveDown(1);", "moveDown(0);");
   moveMap.bindCmd(keyboard, "escape", "togglePause();", "");

   // Dash is the one function binding, so the options can move it to
   // another key with a single bind.
   moveMap.bind(keyboard, "space", doDash);
   moveMap.bindCmd(joystick0, "button0", "doDash(1);", "");
   moveMap.bind(joystick0, "xaxis", "D", "-0.2 0.2", joystickX);
   moveMap.bind(joystick0, "yaxis", "D", "-0.2 0.2", joystickY);

   // The menu answers Return as well as a click on Play.
   if (isObject(menuMap))
      menuMap.delete();
   new ActionMap(menuMap);
   menuMap.bindCmd(keyboard, "return", "startRound();", "");

   GlobalActionMap.bind(keyboard, "f3", toggleBanner);
   GlobalActionMap.bind(keyboard, "f12", takeScreenShot);
}

// The walking state the round reads every frame (scripts/game.cs).
function moveLeft(%down) { $Demo::keyLeft = %down; }
function moveRight(%down) { $Demo::keyRight = %down; }
function moveUp(%down) { $Demo::keyUp = %down; }
function moveDown(%down) { $Demo::keyDown = %down; }
function joystickX(%value) { $Demo::stickX = %value; }
function joystickY(%value) { $Demo::stickY = %value; }

function clearMoves()
{
   $Demo::keyLeft = 0;
   $Demo::keyRight = 0;
   $Demo::keyUp = 0;
   $Demo::keyDown = 0;
   $Demo::stickX = 0;
   $Demo::stickY = 0;
}

// The key that dashes, as the options show it ("space", "x", ...).
function dashKeyName()
{
   %binding = moveMap.getBinding("doDash");
   return %binding $= "" ? "none" : getField(%binding, 1);
}

function toggleBanner(%down)
{
   if (!%down)
      return;
   $pref::Demo::banner = !$pref::Demo::banner;
   applyBanner();
}

// Screenshots are numbered by the session, so a replay writes the same names.
function takeScreenShot(%down)
{
   if (!%down)
      return;
   $Demo::shotCount++;
   %name = "shots/shot" @ ($Demo::shotCount < 10 ? "0" : "") @ $Demo::shotCount @ ".png";
   screenShot(%name, "PNG");
   echo("Demo: screenshot " @ %name);
}
