// Collisions: a head-on bounce, onCollision on both sides with its seven
// arguments, who responds, masks and suppress, and castCollision.
$timeAdvance = 20;
new fxSceneGraph2D(Scene);

function make(%name, %position, %velocity)
{
   %object = new fxSceneObject2D(%name) { scenegraph = Scene; };
   %object.setPosition(%position);
   %object.setLinearVelocity(%velocity);
   return %object;
}

function fxSceneObject2D::onCollision(%this, %other, %sourceRef, %otherRef, %time, %normal, %count, %contacts)
{
   $hits[%this.getName()]++;
   if ($hits[%this.getName()] > 1)
      return;
   echo("collisions: " @ %this.getName() @ " hit " @ %other.getName() @ " refs [" @ %sourceRef @ "|" @ %otherRef @
        "] normal " @ %normal @ " contacts " @ %count SPC getWordCount(%contacts) @ " time " @ mFloatLength(%time, 1));
}

// Head-on into an immovable wall: restitution 1 and friction 0 reverse
// the velocity exactly; both sides are told.
make(Ball, "0 0", "10 0");
Ball.setCollisionActive(true, false);
Ball.setCollisionPhysics(true, false);
Ball.setCollisionCallback(true);
Ball.setRestitution(1);
Ball.setFriction(0);
make(Wall, "30 0", "0 0");
Wall.setImmovable();
Wall.setCollisionActive(false, true);
Wall.setCollisionCallback(true);

// Physics flags decide who moves: the pusher does not respond, the pushed
// one does, step after step until it runs as fast as the pusher.
make(Pusher, "0 100", "10 0");
Pusher.setCollisionActive(true, false);
Pusher.setCollisionPhysics(false, false);
make(Pushed, "30 100", "0 0");
Pushed.setCollisionActive(false, true);
Pushed.setCollisionPhysics(false, true);

// A mount with force 0 does not respond; with a force it does.
make(Carrier, "200 0", "0 0");
make(Rider, "230 0", "0 0");
Rider.mount(Carrier, "6 0", 0);
Rider.setCollisionActive(false, true);
Rider.setCollisionPhysics(false, true);
// The non-responding side still weighs in the impulse: the bullet stops.
make(Bullet, "230 -20", "0 20");
Bullet.setCollisionActive(true, false);
Bullet.setCollisionPhysics(true, false);
Bullet.setRestitution(1);
Bullet.setFriction(0);
make(Carrier2, "400 0", "0 0");
make(Rider2, "460 0", "0 0");
Rider2.mount(Carrier2, "6 0", 5);
Rider2.setCollisionActive(false, true);
Rider2.setCollisionPhysics(false, true);
make(Bullet2, "430 -20", "0 20");
Bullet2.setCollisionActive(true, false);
Bullet2.setCollisionPhysics(true, false);

// Masks and suppress: none of these is ever told.
make(Masked, "0 300", "10 0");
Masked.setCollisionActive(true, false);
Masked.setCollisionCallback(true);
Masked.setCollisionMasks(~(1 << 4));
make(Grouped, "30 300", "0 0");
Grouped.setGroup(4);
Grouped.setCollisionActive(false, true);
Grouped.setCollisionCallback(true);
make(Quiet, "0 400", "10 0");
Quiet.setCollisionActive(true, false);
Quiet.setCollisionCallback(true);
make(Suppressed, "30 400", "0 0");
Suppressed.setCollisionActive(false, true);
Suppressed.setCollisionSuppress(true);
Suppressed.setCollisionCallback(true);
make(Deaf, "30 400", "0 0");
Deaf.setPosition("30 420");
Quiet.setPosition("0 420");
Deaf.setCollisionCallback(true);

// castCollision: gap 10 at 10 units per second, found in a sweep of 1.5.
new fxSceneGraph2D(Casting);
new fxSceneObject2D(Caster) { scenegraph = Casting; };
Caster.setLinearVelocity("10 0");
new fxSceneObject2D(Target) { scenegraph = Casting; };
Target.setPosition("20 0");
Target.setImmovable();
echo("collisions: cast hit " @ (getWord(Caster.castCollision(1.5), 0) == Target.getId()) SPC
     getWords(Caster.castCollision(1.5), 1));
echo("collisions: cast miss [" @ Caster.castCollision(0.5) @ "]");
echo("collisions: cast negative [" @ Caster.castCollision(-1) @ "]");

function fxSceneGraph2D::onUpdateScene(%this)
{
   if (%this != Scene.getId())
      return;
   $frame++;
   if ($frame == 150)
   {
      echo("collisions: ball " @ Ball.getLinearVelocity() SPC Ball.getAngularVelocity() SPC "wall " @ Wall.getLinearVelocity());
      echo("collisions: pusher " @ Pusher.getLinearVelocity() SPC "pushed " @ mFloatLength(Pushed.getLinearVelocityX(), 3));
      echo("collisions: rider " @ Rider.getLinearVelocity() SPC "bullet " @ Bullet.getLinearVelocity() SPC
           "rider2 moved " @ (Rider2.getLinearVelocityY() > 0));
      echo("collisions: told " @ ($hits["Masked"] + $hits["Grouped"] + $hits["Quiet"] + $hits["Suppressed"] + $hits["Deaf"]));
      quit();
   }
}
