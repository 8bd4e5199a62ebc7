// Animations and sprites: frame lists, one end callback per play command
// (also when the handler deletes the sprite), pause, auto-restore, callbacks
// under a sprite's own name, and the refusals with their messages.
$pref::Video::resolution = "640 480 32";
setModPaths("art");
createCanvas("Animation");
$timeAdvance = 100;

new fxImageMapDatablock2D(StripMap) { mode = CELL; textureName = "art/strip"; cellWidth = 16; cellHeight = 16; };
new fxImageMapDatablock2D(SheetMap) { mode = CELL; textureName = "art/sheet"; cellWidth = 16; cellHeight = 16; };
new fxAnimationDatablock2D(Walk) { imageMap = StripMap; animationFrames = "0 1 2 3"; animationTime = 2; };
new fxAnimationDatablock2D(Shot) { imageMap = StripMap; animationFrames = "4 5"; animationTime = 0.45;
                                   animationCycle = false; };
new fxAnimationDatablock2D(Some) { imageMap = StripMap; animationFrames = "0 1 99"; };
new fxAnimationDatablock2D(Still) { imageMap = StripMap; animationTime = 0; };
echo("animation: still refused " @ isObject(Still));
new fxAnimationDatablock2D(NoMap) { imageMap = Walk; };
echo("animation: no map refused " @ isObject(NoMap));
new fxAnimatedSpriteDatablock2D(WalkerConfig) { startAnimation = "Walk"; };

// Steps of exactly 0.1 s: one variable step per 100 ms frame.
new fxSceneGraph2D(Scene);
Scene.setScenePhysicsLimitFPS(10);
new fxAnimatedSprite2D(Walker) { scenegraph = Scene; config = WalkerConfig; };
new fxAnimatedSprite2D(Hero) { scenegraph = Scene; };
new fxAnimatedSprite2D(Doomed) { scenegraph = Scene; };
new fxStaticSprite2D(Tile) { scenegraph = Scene; };
echo("animation: started " @ Walker.getAnimationName() SPC Walker.getAnimationFrame());

// Static sprite messages.
Tile.setFrame(1);
echo("animation: bad map " @ Tile.setImageMap("Nothing"));
echo("animation: map " @ Tile.setImageMap("SheetMap", 2) SPC Tile.getImageMap() SPC Tile.getFrame());
echo("animation: bad frame " @ Tile.setFrame(4) SPC Tile.getFrame());

Hero.playAnimation("Shot");
Doomed.playAnimation("Shot");
echo("animation: bad play " @ Hero.playAnimation("Nothing") SPC Hero.playAnimation("Walk", false, 0) SPC
     Hero.getAnimationName());

// Callbacks by the sprite's own name, and one that deletes its sprite.
function Hero::onAnimationEnd(%this)
{
   $heroEnds++;
   echo("animation: Hero ended at frame " @ $frame SPC %this.getAnimationFrame());
}
function Doomed::onAnimationEnd(%this)
{
   echo("animation: Doomed ends and goes");
   %this.delete();
}

function fxSceneGraph2D::onUpdateScene(%this)
{
   $frame++;
   $times = $times SPC mFloatLength(Scene.getSceneTime(), 2);
   if ($frame == 6)
   {
      echo("animation: walk frame " @ Walker.getAnimationFrame());
      Walker.setPause(true);
   }
   if ($frame == 12)
   {
      echo("animation: paused frame " @ Walker.getAnimationFrame() SPC Walker.getPause());
      Walker.setPause(false);
      // Unpaused, the walk would be on frame 2 by now. Shot once more,
      // returning to the walk afterwards.
      Walker.playAnimation("Shot", true);
   }
   if ($frame == 18)
   {
      echo("animation: restored " @ Walker.getAnimationName() SPC "hero ends " @ $heroEnds SPC
           "doomed " @ isObject(Doomed));
      // A second play command gives a second end.
      Hero.playAnimation("Shot");
   }
   if ($frame == 26)
   {
      echo("animation: hero ends " @ $heroEnds);
      echo("animation: times" @ $times);
      quit();
   }
}
