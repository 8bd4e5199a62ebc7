// The object list walk, counts, and the draw-order commands.
new fxSceneGraph2D(Scene);
new fxSceneObject2D(A) { scenegraph = Scene; };
new fxSceneObject2D(B) { scenegraph = Scene; };
new fxSceneObject2D(C) { scenegraph = Scene; };
new fxSceneObject2D(Off);
Off.setEnabled(false);
Off.setLayer(1);
Scene.addToScene(Off);

function walk(%scene)
{
   %text = "";
   %object = %scene.getObjectHead();
   while (%object != 0)
   {
      %text = %text SPC %object.getName();
      %next = %scene.getNextObject(%object);
      if (getWord(%next, 0) == 0)
         return %text @ " (no token)";
      %object = getWord(%next, 1);
   }
   return %text;
}

echo("order: walk" @ walk(Scene) @ " count " @ Scene.getSceneObjectCount());
C.mount(A);
echo("order: mounted" @ walk(Scene));
echo("order: next of last " @ Scene.getNextObject(B));
echo("order: next of stranger " @ Scene.getNextObject(Off) @ "|" @ Scene.getNextObject(NoSuchObject));

function keys() { return A.getLayerOrder() SPC B.getLayerOrder() SPC C.getLayerOrder(); }
echo("order: keys " @ keys());
echo("order: front of last " @ Scene.setLayerDrawOrder(C, "FRONT") SPC keys());
echo("order: front " @ Scene.setLayerDrawOrder(A, "front") SPC keys());
echo("order: back " @ Scene.setLayerDrawOrder(A, "Back") SPC keys());
echo("order: forward " @ Scene.setLayerDrawOrder(A, "FORWARD") SPC keys());
echo("order: backward " @ Scene.setLayerDrawOrder(A, "BACKWARD") SPC keys());
echo("order: bad command " @ Scene.setLayerDrawOrder(A, "UP"));
new fxSceneGraph2D(Other);
new fxSceneObject2D(Elsewhere) { scenegraph = Other; };
echo("order: other scene " @ Scene.setSceneDrawOrder(Elsewhere, "FRONT"));
echo("order: scene back " @ Scene.setSceneDrawOrder(B, "BACK") SPC B.getLayer());
echo("order: scene front " @ Scene.setSceneDrawOrder(B, "FRONT") SPC B.getLayer());
echo("order: alone " @ Other.setLayerDrawOrder(Elsewhere, "BACK"));

Scene.removeFromScene(B);
echo("order: removed" @ walk(Scene) @ " count " @ Scene.getSceneObjectCount());
Scene.removeFromScene(B);
Scene.addToScene(NoSuchObject);
Scene.addToScene(A);
echo("order: other head " @ (Other.getObjectHead() == Elsewhere.getId()) SPC Other.getSceneObjectCount());
Other.clearScene();
echo("order: cleared " @ Other.getObjectHead() SPC isObject(Elsewhere));
quit();
