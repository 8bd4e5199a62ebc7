// Deferred deletion: safeDelete, lifetimes, owned children, clearing,
// re-initialising, and callbacks that delete what the scene is walking.
$timeAdvance = 20;
new fxSceneGraph2D(Scene);
new fxSceneObject2D(Doomed) { scenegraph = Scene; };
new fxSceneObject2D(Timed) { scenegraph = Scene; };
new fxSceneObject2D(Parent) { scenegraph = Scene; };
new fxSceneObject2D(Kid) { scenegraph = Scene; };
new fxSceneObject2D(Pet) { scenegraph = Scene; };
new fxSceneObject2D(Victim) { scenegraph = Scene; };
Timed.setLifetime(0.05);
Kid.mount(Parent, "0 0", 0, true, true, true);
Pet.mount(Parent, "0 0", 0, true, true, false);
Doomed.safeDelete();
Doomed.safeDelete();
echo("deletion: queued " @ isObject(Doomed));

function fxSceneGraph2D::onSafeDelete(%this, %id)
{
   echo("deletion: onSafeDelete " @ %id.getName());
   if (%id.getName() $= "Doomed")
      Victim.delete();
}

function fxSceneGraph2D::onUpdateScene(%this)
{
   if (%this != Scene.getId())
      return;
   $frame++;
   echo("deletion: frame " @ $frame SPC isObject(Doomed) SPC isObject(Victim) SPC isObject(Timed) SPC
        mFloatLength(Timed.getLifetime(), 2) SPC Scene.getSceneObjectCount());
   if ($frame == 4)
   {
      Scene.removeFromScene(Parent);
      echo("deletion: parent removed " @ Kid.getIsMounted() SPC Pet.getIsMounted() SPC isObject(Kid));
   }
   if ($frame == 5)
   {
      echo("deletion: owned child " @ isObject(Kid) SPC isObject(Pet));
      Scene.clearScene(false);
      echo("deletion: cleared " @ Scene.getSceneObjectCount() SPC isObject(Pet));
      Pet.removeFromScene();
      Scene.addToScene(Pet);
      Scene.initialise(10, 64, true, true);
      echo("deletion: initialised " @ isObject(Pet) SPC Scene.getSceneObjectCount());
      new fxSceneGraph2D(Short);
      new fxSceneObject2D(Inside) { scenegraph = Short; };
   }
}


package ShortLived
{
function fxSceneGraph2D::onUpdateScene(%this)
{
   if (%this == Short.getId())
   {
      // A scene deleted from its own callback.
      %this.delete();
      echo("deletion: scene deleted " @ isObject(Short) SPC isObject(Inside));
      schedule(100, 0, quit);
      return;
   }
   Parent::onUpdateScene(%this);
}
};
activatePackage(ShortLived);
