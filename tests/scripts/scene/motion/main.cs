// Motion: velocity clamps and rounding, polar forms, damping, auto-rotation,
// static bodies, constant forces at two step rates, a two-point body and
// the 2D vector functions.
$timeAdvance = 50;
// Frames of 0.05 s are longer than 1/limit: 100 FPS takes five steps, 20 FPS
// one. Slow is created first so that it has stepped when Scene reports.
new fxSceneGraph2D(Slow);
Slow.setScenePhysicsLimitFPS(100);
Slow.setScenePhysicsTargetFPS(20);
new fxSceneGraph2D(Scene);
Scene.setScenePhysicsLimitFPS(100);
Scene.setScenePhysicsMaxIterations(10);

new fxSceneObject2D(Mover) { scenegraph = Scene; };
Mover.setMaxLinearVelocity(10);
Mover.setLinearVelocity("30 40");
echo("motion: clamped " @ Mover.getLinearVelocity());
Mover.setMaxLinearVelocity(2500);
Mover.setMinLinearVelocity(5);
Mover.setLinearVelocity("3 0");
echo("motion: below minimum " @ Mover.getLinearVelocity());
Mover.setMinLinearVelocity(0);
Mover.setLinearVelocity("1.23456789 0");
echo("motion: rounded " @ Mover.getLinearVelocity() SPC Mover.getLinearVelocityX());
Mover.setLinearVelocityPolar(90, 10);
echo("motion: polar " @ Mover.getLinearVelocity() SPC "|" SPC Mover.getLinearVelocityPolar());
Mover.setLinearVelocityPolar(405, 10);
echo("motion: polar 45 " @ Mover.getLinearVelocity());
Mover.setLinearVelocity("1 2");
Mover.setLinearVelocityY(-3);
echo("motion: components " @ Mover.getLinearVelocity());
Mover.setLinearVelocity("1");
Mover.setAngularVelocity(30);
Mover.setMaxAngularVelocity(20);
echo("motion: angular " @ Mover.getAngularVelocity() SPC Mover.getMaxAngularVelocity());
Mover.setAngularVelocity(30);
echo("motion: angular clamped " @ Mover.getAngularVelocity());
Mover.setAtRest();
echo("motion: at rest " @ Mover.getAtRest() SPC Mover.getLinearVelocity());

new fxSceneObject2D(Damped) { scenegraph = Scene; };
Damped.setLinearVelocity("10 0");
Damped.setDamping(1);
new fxSceneObject2D(Spinner) { scenegraph = Scene; };
Spinner.setAutoRotation(90);
new fxSceneObject2D(Anchor) { scenegraph = Scene; };
Anchor.setLinearVelocity("5 0");
Anchor.setImmovable();
echo("motion: immovable before a step " @ Anchor.getLinearVelocity());
new fxSceneObject2D(Stick) { scenegraph = Scene; };
Stick.setCollisionPolyPrimitive(2);
Stick.setAngularVelocity(45);
Stick.setImpulseForce("0 1");

new fxSceneObject2D(Fast) { scenegraph = Scene; };
new fxSceneObject2D(Slower) { scenegraph = Slow; };
Fast.setConstantForce("0 10");
Slower.setConstantForce("0 10");
new fxSceneObject2D(Pushed) { scenegraph = Scene; };
Pushed.setImpulseForcePolar(90, 4);
Scene.setConstantForcePolar(180, 2, true);
echo("motion: scene force " @ Scene.getConstantForce());
Scene.setConstantForce("0");
Scene.setConstantForce("0 0");

function f(%v) { return mFloatLength(%v, 3); }
function fxSceneGraph2D::onUpdateScene(%this)
{
   if (%this != Scene.getId())
      return;
   $frame++;
   if ($frame == 1)
   {
      echo("motion: one frame " @ f(Damped.getLinearVelocityX()) SPC f(Spinner.getRotation()) SPC Anchor.getLinearVelocity());
      echo("motion: two points " @ Stick.getPosition() SPC f(Stick.getRotation()));
      echo("motion: impulse " @ Pushed.getLinearVelocity());
   }
   if ($frame == 20)
   {
      echo("motion: one second " @ f(Scene.getSceneTime()) SPC f(Slow.getSceneTime()) SPC f(Fast.getLinearVelocityY()) SPC
           f(Slower.getLinearVelocityY()));
      vectors();
      quit();
   }
}

function vectors()
{
   echo("vectors: " @ vectorAdd2D("1 2", "3 4") @ "|" @ vectorSub2D("1 2", "3 4") @ "|" @ vectorScale2D("1 2", 3) @
        "|" @ vectorDot2D("1 2", "3 4") @ "|" @ vectorDistance2D("1 2", "4 6"));
   echo("vectors: " @ angleBetween2D("0 0", "1 0") @ "|" @ angleBetween2D("0 0", "0 -1") @ "|" @
        vectorLength2D("3 4") @ "|" @ vectorNormalise2D("3 4") @ "|" @ vectorNormalise2D("0 0") @ "|" @
        rectNormalise2D("5 1", "2 7"));
   echo("vectors: bad " @ vectorAdd2D("1", "2 3") @ "|" @ vectorSub2D("1 2", "3") @ "|" @ vectorScale2D("1", 2) @ "|" @
        vectorDot2D("1", "1 1") @ "|" @ vectorDistance2D("", "1 1") @ "|" @ angleBetween2D("1", "1 1") @ "|" @
        vectorLength2D("1") @ "|" @ vectorNormalise2D("1") @ "|" @ rectNormalise2D("1", "1 1"));
}
