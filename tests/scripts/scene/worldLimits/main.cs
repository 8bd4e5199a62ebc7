// World limits: one object per mode heading left out of the area at 100
// units per second, and a bouncing object that already leaves the wall.
$timeAdvance = 20;
new fxSceneGraph2D(Scene);

function fxSceneObject2D::onWorldLimit(%this, %mode, %side)
{
   $told[%this.getName()]++;
   if ($told[%this.getName()] == 1)
      echo("limits: " @ %this.getName() @ " told " @ %mode SPC %side);
}

function fxSceneGraph2D::onSafeDelete(%this, %id)
{
   echo("limits: deleted " @ %id.getName());
}

$modes = "NULL RIGID BOUNCE CLAMP STICKY KILL";
function makeLimited(%i)
{
   %mode = getWord($modes, %i);
   %object = new fxSceneObject2D("Limit" @ %mode) { scenegraph = Scene; };
   %y = %i * 200;
   %object.setPosition("-40" SPC %y);
   %object.setLinearVelocity("-100 0");
   %object.setWorldLimit(%mode, "-50" SPC (%y - 50) SPC "50" SPC (%y + 50), true);
}
for ($i = 0; $i < 6; $i++)
   makeLimited($i);
// Overlapping the left wall but already moving right: BOUNCE leaves the
// speed alone instead of tripling it.
new fxSceneObject2D(Leaving) { scenegraph = Scene; };
Leaving.setPosition("-52 2000");
Leaving.setLinearVelocity("30 0");
Leaving.setWorldLimit(BOUNCE, "-50 1950 50 2050", true);
// Without the callback flag the response still happens, silently.
new fxSceneObject2D(Silent) { scenegraph = Scene; };
Silent.setPosition("0 2200");
Silent.setLinearVelocity("0 100");
Silent.setWorldLimit(CLAMP, "-50 2150 50 2250");

function fxSceneGraph2D::onUpdateScene(%this)
{
   $frame++;
   if ($frame == 2)
      echo("limits: leaving after one step " @ Leaving.getLinearVelocity());
   if ($frame != 30)
      return;
   for ($i = 0; $i < 5; $i++)
   {
      %object = ("Limit" @ getWord($modes, $i));
      echo("limits: " @ %object.getName() SPC %object.getLinearVelocity() SPC (%object.getPositionX() < -45));
   }
   echo("limits: kill object " @ isObject(LimitKILL));
   echo("limits: silent " @ Silent.getLinearVelocity() SPC $told["Silent"] + 0);
   quit();
}
