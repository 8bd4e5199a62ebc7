// Scene time per frame in each timing branch, with fixed frames. Each
// branch runs in a fresh scene so that no unfinished time carries over.
$start = getSimTime();
$timeAdvance = 500;
new fxSceneGraph2D(Defaults) { handler = "defaultsFrame"; };
new fxSceneObject2D() { scenegraph = Defaults; };

// Every scene graph reports here; each of this test's scenes names its handler.
function fxSceneGraph2D::onUpdateScene(%this)
{
   call(%this.handler, %this);
}

function t(%v) { return mFloatLength(%v, 4); }

function track(%scene, %frames, %label)
{
   %scene.frames++;
   %scene.log = %scene.log SPC t(%scene.getSceneTime());
   if (%scene.frames < %frames)
      return false;
   echo("timing: " @ %label @ %scene.log);
   %scene.setScenePause(true);
   return true;
}

function defaultsFrame(%this)
{
   if (%this.frames $= "")
      echo("timing: first update after " @ (getSimTime() - $start) @ " ms");
   // 0.5 s frames: three fixed steps of 0.01 s each.
   if (!track(%this, 3, "defaults"))
      return;
   $timeAdvance = 20;
   new fxSceneGraph2D(Variable) { handler = "variableFrame"; };
}

function variableFrame(%this)
{
   // Frames shorter than 1/limitFPS: one step of the frame's length.
   if (!track(%this, 2, "variable"))
      return;
   $timeAdvance = 6;
   new fxSceneGraph2D(FixedOnly) { handler = "fixedOnlyFrame"; };
   FixedOnly.setScenePhysicsFPSActive(true);
}

function fixedOnlyFrame(%this)
{
   // FPS-active: a 0.01 s step once enough time has gathered.
   if (!track(%this, 4, "fps active"))
      return;
   $timeAdvance = 1500;
   new fxSceneGraph2D(Long) { handler = "longFrame"; };
}

function longFrame(%this)
{
   // Beyond one second the excess is dropped.
   if (!track(%this, 1, "over a second"))
      return;
   $pausedAt = %this.getSceneTime();
   schedule(3000, 0, finish);
}

function finish()
{
   echo("timing: paused " @ (Long.getSceneTime() $= $pausedAt) SPC Long.frames SPC Long.getScenePause());
   echo("timing: rates " @ Long.getScenePhysicsLimitFPS() SPC Long.getScenePhysicsTargetFPS() SPC
        Long.getScenePhysicsMaxIterations() SPC Long.getScenePhysicsFPSActive());
   Long.setScenePhysicsTargetFPS(0);
   Long.setScenePhysicsLimitFPS(-1);
   echo("timing: refused " @ Long.getScenePhysicsLimitFPS() SPC Long.getScenePhysicsTargetFPS());
   quit();
}
