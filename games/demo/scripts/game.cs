// The flow of the game: the screens, a round of play, and what happens in it.
//
// Everything a round shows is driven by scene time (getSceneTime) and the
// input events, never by the real clock: a recorded session replays to the
// same pictures and the same "Demo:" lines.

// How hard each difficulty is: lives, and the hazards' speed in units a second.
$Demo::startLives["Easy"] = 5;
$Demo::startLives["Normal"] = 3;
$Demo::startLives["Hard"] = 2;
$Demo::hazardSpeed["Easy"] = 6;
$Demo::hazardSpeed["Normal"] = 9;
$Demo::hazardSpeed["Hard"] = 12;

$Demo::walkSpeed = 12;      // units a second
$Demo::dashFactor = 2.5;    // speed while dashing
$Demo::dashTime = 0.25;     // seconds a dash lasts
$Demo::dashPause = 1;       // seconds from one dash to the next
$Demo::hurtTime = 1.5;      // seconds the player cannot be hurt again
$Demo::gemScore = 10;

// Every screen change is logged, so a replayed session can be checked.
function enterScreen(%name)
{
   $Demo::screen = %name;
   echo("Demo: screen " @ %name);
}

// Applies the preferences that act at once.
function applyPrefs()
{
   applyVolumes();
   applyBanner();
}

// ---- screens -----------------------------------------------------------------------------------

function showSplash()
{
   enterScreen("splash");
   Canvas.setContent(SplashScreen);
   SplashScreen.play();
}

function showMenu()
{
   if ($Demo::screen $= "menu")
      return;
   enterScreen("menu");
   Canvas.setContent(MainMenu);
   Canvas.showCursor();
   menuMap.push();
   playMusic(MenuMusic);
}

function openOptions()
{
   enterScreen("options");
   EasyRadio.setValue($pref::Demo::difficulty $= "Easy");
   NormalRadio.setValue($pref::Demo::difficulty $= "Normal");
   HardRadio.setValue($pref::Demo::difficulty $= "Hard");
   // A slider shows its value field when it wakes (and writes it to its
   // variable), so the value is set first.
   MusicSlider.setValue($pref::Demo::musicVolume);
   EffectsSlider.setValue($pref::Demo::effectsVolume);
   DashKeyButton.setText(dashKeyName());
   menuMap.pop();
   Canvas.pushDialog(OptionsDialog);
}

function closeOptions()
{
   Canvas.popDialog(OptionsDialog);
   savePrefs();
   menuMap.push();
   enterScreen("menu");
}

function setDifficulty(%level)
{
   $pref::Demo::difficulty = %level;
   echo("Demo: difficulty " @ %level);
}

// Starts or stops the tune of the current screen.
function musicToggled()
{
   playMusic($Demo::musicProfile);
}

function startRebind()
{
   enterScreen("rebind");
   Canvas.pushDialog(RebindDialog);
}

function applyBanner()
{
   if (!isObject(DemoScene))
      return;
   if ($pref::Demo::banner)
      DemoScene.setDebugOn(1);
   else
      DemoScene.setDebugOff(1);
}

function quitGame()
{
   echo("Demo: quit");
   quit();
}

// ---- a round -----------------------------------------------------------------------------------

function startRound()
{
   menuMap.pop();
   closeRound();
   enterScreen("play");

   // A fresh scene each round; deleting it deletes everything in it.
   new fxSceneGraph2D(DemoScene);
   Canvas.setContent(PlayScreen);
   Canvas.hideCursor();
   PlayView.setSceneGraph(DemoScene);
   $Demo::gemsTotal = buildLevel(DemoScene, $Demo::hazardSpeed[$pref::Demo::difficulty]);
   applyBanner();

   // The camera shows 40 x 30 units and never anything beyond the level's
   // edges.
   PlayView.setCurrentCameraArea("0 0 40 30");
   PlayView.setViewLimitOn("0 0" SPC $Level::columns * $Level::tileSize SPC $Level::rows * $Level::tileSize);
   followPlayer(true);

   $Demo::score = 0;
   $Demo::gemsLeft = $Demo::gemsTotal;
   $Demo::lives = $Demo::startLives[$pref::Demo::difficulty];
   $Demo::hurtUntil = 0;
   $Demo::dashUntil = 0;
   $Demo::dashReady = 0;
   $Demo::roundOver = false;
   $Demo::paused = false;
   updateHud();

   clearMoves();
   moveMap.push();
   playMusic(LevelMusicA);
}

// Leaves a round for the menu.
function leaveRound()
{
   closeRound();
   showMenu();
}

function closeRound()
{
   if (PauseDialog.isAwake())
      Canvas.popDialog(PauseDialog);
   if (EndRoundDialog.isAwake())
      Canvas.popDialog(EndRoundDialog);
   moveMap.pop();
   if (isObject(DemoScene))
      DemoScene.delete();
   $Demo::screen = "";
}

// Mounts the camera on the player: it follows with some lag (force 5). It
// catches up by the frame, not by scene time, so it is let go (and stops
// shaking) while the scene stands still: the picture under a dialog holds
// still too.
function followPlayer(%jump)
{
   PlayView.mount(Player, "0 0", 5, %jump);
}

function updateHud()
{
   ScoreText.setText("Score " @ $Demo::score);
   LivesText.setText("Lives " @ $Demo::lives);
   GemBar.setValue(($Demo::gemsTotal - $Demo::gemsLeft) / $Demo::gemsTotal);
}

// Called by the scene after every update: steer the player for the next one.
// (A scene graph's callbacks go to its class, fxSceneGraph2D; the game has
// one scene at a time.)
function fxSceneGraph2D::onUpdateScene(%this)
{
   %now = %this.getSceneTime();

   // Keys give -1, 0 or 1 on each axis, the stick anything between.
   %x = mClampUnit($Demo::keyRight - $Demo::keyLeft + $Demo::stickX);
   %y = mClampUnit($Demo::keyDown - $Demo::keyUp + $Demo::stickY);
   %direction = %x SPC %y;
   if (vectorLength2D(%direction) > 1)
      %direction = vectorNormalise2D(%direction);
   %speed = $Demo::walkSpeed * (%now < $Demo::dashUntil ? $Demo::dashFactor : 1);
   Player.setLinearVelocity(vectorScale2D(%direction, %speed));

   // The art faces right; flip it when walking left.
   if (%x != 0)
      Player.setFlip(%x < 0, false);

   if (%now < $Demo::hurtUntil)
      %animation = "PlayerHurtAnimation";
   else if (%x != 0 || %y != 0)
      %animation = "PlayerWalkAnimation";
   else
      %animation = "PlayerIdleAnimation";
   if (Player.getAnimationName() !$= %animation)
      Player.playAnimation(%animation);
}

// -1 to 1.
function mClampUnit(%value)
{
   return %value < -1 ? -1 : (%value > 1 ? 1 : %value);
}

// Gems and hazards send their collisions to the player; %other is the one
// that touched it.
function Player::onCollision(%this, %other, %ownRef, %otherRef, %time, %normal, %contacts, %points)
{
   if (%other.kind $= "gem")
      pickUpGem(%other);
   else if (%other.kind $= "hazard")
      hurtPlayer();
}

function pickUpGem(%gem)
{
   // A gem may touch the player again before it is gone.
   if (%gem.taken || $Demo::roundOver)
      return;
   %gem.taken = true;
   addSparkle(DemoScene, %gem.getPosition());
   %gem.safeDelete();

   $Demo::score += $Demo::gemScore;
   $Demo::gemsLeft--;
   playEffect(PickupSound);
   updateHud();
   echo("Demo: pickup, score " @ $Demo::score);
   if ($Demo::gemsLeft == 0)
      endRound(true);
}

function hurtPlayer()
{
   %now = DemoScene.getSceneTime();
   if (%now < $Demo::hurtUntil || $Demo::roundOver)
      return;
   $Demo::hurtUntil = %now + $Demo::hurtTime;
   $Demo::lives--;
   playEffect(HurtSound);
   PlayView.startCameraShake(8, 0.4);
   updateHud();
   echo("Demo: hurt, lives " @ $Demo::lives);
   if ($Demo::lives <= 0)
      endRound(false);
}

// Bound to a key (scripts/input.cs): a short burst of speed.
function doDash(%down)
{
   if (!%down || !isObject(DemoScene) || $Demo::paused || $Demo::roundOver)
      return;
   %now = DemoScene.getSceneTime();
   if (%now < $Demo::dashReady)
      return;
   $Demo::dashUntil = %now + $Demo::dashTime;
   $Demo::dashReady = %now + $Demo::dashPause;
   playEffect(DashSound);
   echo("Demo: dash");
}

function togglePause()
{
   if (!isObject(DemoScene) || $Demo::roundOver)
      return;
   $Demo::paused = !$Demo::paused;
   DemoScene.setScenePause($Demo::paused);
   if ($Demo::paused)
   {
      PlayView.dismount();
      PlayView.stopCameraShake();
      Canvas.pushDialog(PauseDialog);
      Canvas.showCursor();
      echo("Demo: pause");
   }
   else
   {
      Canvas.popDialog(PauseDialog);
      Canvas.hideCursor();
      followPlayer(false);
      echo("Demo: resume");
   }
}

// The round is over: the scene stops under the dialog until the player
// chooses to play again or go back to the menu.
function endRound(%won)
{
   $Demo::roundOver = true;
   DemoScene.setScenePause(true);
   PlayView.dismount();
   PlayView.stopCameraShake();
   moveMap.pop();
   EndRoundTitle.setText(%won ? "You win!" : "Game over");
   EndRoundScore.setText("Score " @ $Demo::score);
   playEffect(%won ? WinSound : LoseSound);
   enterScreen(%won ? "win" : "game over");
   Canvas.pushDialog(EndRoundDialog);
   Canvas.showCursor();
}
