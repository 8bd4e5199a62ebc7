// Collision and world-limit handlers that delete, remove, disable or mount
// either side or the scene, pick and cast while the pass is running.
$timeAdvance = 20;

function pair(%name, %sourceAction, %targetAction, %targets)
{
   %scene = new fxSceneGraph2D(%name @ "Scene");
   %source = new fxSceneObject2D(%name) { scenegraph = %scene; };
   %source.setLinearVelocity("40 0");
   %source.setCollisionActive(true, true);
   %source.setCollisionPhysics(true, true);
   %source.setCollisionCallback(true);
   %source.action = %sourceAction;
   for (%i = 0; %i < %targets; %i++)
   {
      %target = new fxSceneObject2D(%name @ "Target" @ %i) { scenegraph = %scene; };
      %target.setPosition(11 + %i * 0.5 SPC %i * 2);
      %target.setCollisionActive(true, true);
      %target.setCollisionPhysics(true, true);
      %target.setCollisionCallback(true);
      %target.action = %targetAction;
   }
}

function fxSceneObject2D::onCollision(%this, %other, %sourceRef, %otherRef, %time, %normal, %count, %contacts)
{
   if (%this.action $= "")
      return;
   $ran[%this.action]++;
   %scene = %this.scenegraph;
   switch$ (%this.action)
   {
   case "deleteSelf":
      %this.delete();
   case "deleteOther":
      %other.delete();
   case "deleteScene":
      %scene.delete();
   case "deleteThird":
      if (isObject(DeleteThirdTarget1))
         DeleteThirdTarget1.delete();
   case "safeDeleteBoth":
      %this.safeDelete();
      %other.safeDelete();
   case "removeBoth":
      %scene.removeFromScene(%other);
      %this.setEnabled(false);
   case "mount":
      %this.mount(%other, "0.5 0.5", 0);
   case "pick":
      $picked = %scene.pickRect("-100 -100", "100 100") @ %scene.pickLine("-100 0", "100 0") @
                %scene.pickPoint("11 0") @ %scene.pickRadius("0 0", "30") @ %this.castCollision(1);
   case "clear":
      %scene.clearScene();
   }
}

// Source-side handlers, then the same on the receiving side (which runs
// after the source's, with the source possibly gone).
pair(DeleteSelf, "deleteSelf", "", 1);
pair(DeleteOther, "deleteOther", "", 1);
pair(DeleteScene, "deleteScene", "", 1);
pair(DeleteThird, "deleteThird", "", 3);
pair(SafeDeleteBoth, "safeDeleteBoth", "", 2);
pair(RemoveBoth, "removeBoth", "", 2);
pair(Mount, "mount", "", 2);
pair(Pick, "pick", "pick", 2);
pair(Clear, "clear", "", 2);
pair(TargetDeletesSource, "", "deleteOther", 1);
pair(TargetDeletesScene, "", "deleteScene", 1);
pair(TargetMounts, "", "mount", 1);

function fxSceneObject2D::onWorldLimit(%this, %mode, %side)
{
   $ran["limit" @ %this.limitAction]++;
   if (%this.limitAction $= "deleteSelf")
      %this.delete();
   else
      %this.scenegraph.delete();
}

function limited(%name, %action)
{
   %scene = new fxSceneGraph2D(%name @ "Scene");
   %object = new fxSceneObject2D(%name) { scenegraph = %scene; };
   %object.setLinearVelocity("-100 0");
   %object.setWorldLimit(RIGID, "-10 -10 10 10", true);
   %object.limitAction = %action;
}
limited(LimitDeletesSelf, "deleteSelf");
limited(LimitDeletesScene, "deleteScene");

function fxSceneGraph2D::onUpdateScene(%this)
{
   if (%this.getName() !$= "Clock")
      return;
   $frame++;
   if ($frame < 40)
      return;
   %actions = "deleteSelf deleteOther deleteScene deleteThird safeDeleteBoth removeBoth mount pick clear limitdeleteSelf limitdeleteScene";
   %text = "";
   for (%i = 0; %i < getWordCount(%actions); %i++)
      %text = %text SPC (($ran[getWord(%actions, %i)] + 0) > 0);
   echo("reentry: ran" @ %text);
   echo("reentry: gone " @ isObject(DeleteSelf) SPC isObject(DeleteOtherTarget0) SPC isObject(DeleteSceneScene) SPC
        isObject(DeleteThirdTarget1) SPC isObject(TargetDeletesSource) SPC isObject(TargetDeletesSceneScene) SPC
        isObject(LimitDeletesSelf) SPC isObject(LimitDeletesSceneScene));
   echo("reentry: mounted " @ Mount.getIsMounted() SPC TargetMountsTarget0.getIsMounted());
   echo("reentry: picked " @ ($picked !$= ""));
   quit();
}
// Created last so that it reports after every other scene has stepped.
new fxSceneGraph2D(Clock);
