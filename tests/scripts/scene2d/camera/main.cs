// The scene window's camera on a 640 x 480 canvas it fills: mapping between
// window and world, view limits, refused texts, moves driven by scene time,
// the history, the refusals while mounted, following an object, and the
// mouse reported in world units.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Scene Window Camera");
new GuiControlProfile(GuiDefaultProfile);
new fxSceneGraph2D(Scene);
// Frames of 100 and 500 ms stay below 1 / limit: each is one step of its length.
Scene.setScenePhysicsLimitFPS(1);
new fxSceneWindow2D(View) { extent = "640 480"; };
new fxSceneWindow2D(Lock) { position = "0 0"; extent = "100 100"; lockMouse = true; };
new GuiControl(Overlay);
Canvas.setContent(View);
View.setSceneGraph(Scene);

function View::onMouseDown(%this, %modifiers, %point, %clicks)
{
   echo("View onMouseDown(" @ %modifiers @ ", \"" @ %point @ "\", " @ %clicks @ ")");
}
function Lock::onMouseDragged(%this, %modifiers, %point, %clicks) { echo("Lock dragged to " @ %point); }
function Lock::onMouseUp(%this, %modifiers, %point, %clicks) { echo("Lock up at " @ %point); }

function mouseDone()
{
   View.add(Lock);
}

function mapping()
{
   t("modifiers", $EventModifier::LSHIFT SPC $EventModifier::SHIFT SPC $EventModifier::CTRL SPC $EventModifier::ALT,
     "1 3 12 48");
   // The banner's face is drawn with an installed monospaced face of the same metrics.
   t("banner face is monospaced", getStrWidth("iiii", "Lucida Console", 12) == getStrWidth("WWWW", "Lucida Console", 12),
     1);
   t("default area", View.getCurrentCameraArea(), "-50.000000 -37.500000 100.000000 75.000000");
   View.setCurrentCameraArea("0 0 100 75");
   View.setCurrentCameraZoom(2);
   t("zoom top-left", View.getWorldPoint("0 0"), "25.000000 18.750000");
   t("zoom bottom-right", View.getWorldPoint("640 480"), "75.000000 56.250000");
   t("zoom inverse", View.getWindowPoint("75 56.25"), "640.000000 480.000000");
   View.setCurrentCameraZoom(1);
   View.setViewLimitOn("-20 0 50 75");
   t("narrow limit", View.getWorldPoint("0 0"), "-35.000000 0.000000");
   View.setViewLimitOn("10 0 500 75");
   t("wide limit", View.getWorldPoint("0 0"), "10.000000 0.000000");
   View.setViewLimitOff();
   t("window point", View.getWindowPoint("50 37.5"), "320.000000 240.000000");
   t("is window point", View.getIsWindowPoint("99 74") SPC View.getIsWindowPoint("101 10"), "1 0");
   t("canvas point", View.getCanvasPoint("3 4"), "3 4");
   t("extents", View.getWindowExtents(), "0 0 640 480");
   t("centre", View.getCurrentCameraPosition(), "50.000000 37.500000");

   // Wrong counts and numbers that are not finite leave the camera alone.
   View.setCurrentCameraArea("1 2 3");
   View.setCurrentCameraArea("nan 0 10 10");
   View.setTargetCameraArea("0 0 inf 10");
   View.setCurrentCameraPosition("inf 0");
   View.setTargetCameraPosition("1");
   View.setViewLimitOn("0 0 1");
   View.setViewLimitOn("0 0 1 1 1");
   View.getWorldPoint("1");
   View.setCurrentCameraZoom("nan");
   t("after refused texts", View.getCurrentCameraArea() SPC View.getCurrentCameraZoom(),
     "0.000000 0.000000 100.000000 75.000000 1");
   View.setCurrentCameraPosition("0 0", "20 10");
   t("position with size", View.getCurrentCameraArea(), "-10.000000 -5.000000 20.000000 10.000000");

   // Only scene graphs attach; only scene objects mount.
   View.setSceneGraph(Overlay);
   View.setSceneGraph(Scene);
   View.mount(Scene);

   // A control of no size scales by 1 and draws no scene.
   new fxSceneWindow2D(Tiny) { minExtent = "0 0"; extent = "0 0"; };
   Tiny.setSceneGraph(Scene);
   View.add(Tiny);
   t("empty control", Tiny.getWorldPoint("2 3"), "-48.000000 -34.500000");

   View.setCurrentCameraArea("0 0 100 75");
   View.setCameraInterpolationMode("LINEAR");
   View.setTargetCameraArea("100 0 100 75");
   View.startCameraMove(1);
}

function halfway()
{
   Tiny.delete();
   %x = getWord(View.getCurrentCameraArea(), 0);
   t("linear half-way", mAbs(%x - 50) < 0.01, 1);
   $heldX = %x;
   Scene.setScenePause(true);
}

function paused()
{
   t("paused scene holds the move", getWord(View.getCurrentCameraArea(), 0), $heldX);
   Scene.setScenePause(false);
   View.completeCameraMove();
   t("completed", View.getCurrentCameraArea(), "100.000000 0.000000 100.000000 75.000000");
   View.undoCameraMove(0);
   t("undo", View.getCurrentCameraArea(), "0.000000 0.000000 100.000000 75.000000");
   // A move of no time still leaves the camera it started from to undo.
   View.setTargetCameraArea("30 0 100 75");
   View.startCameraMove(0);
   t("instant move", View.getCurrentCameraArea() SPC View.getIsCameraMoving(),
     "30.000000 0.000000 100.000000 75.000000 0");
   View.undoCameraMove(0);
   t("undo instant move", View.getCurrentCameraArea(), "0.000000 0.000000 100.000000 75.000000");
   View.undoCameraMove(0);
   t("empty history", View.getCurrentCameraArea(), "0.000000 0.000000 100.000000 75.000000");

   new fxSceneObject2D(Target) { scenegraph = Scene; };
   Target.setPosition("10 20");
   View.mount(Target, "0 0", 0, true);
   t("mounted", View.getIsCameraMounted() SPC View.getCurrentCameraPosition(), "1 10.000000 20.000000");
   View.stopCameraMove();
   View.completeCameraMove();
   View.setCurrentCameraArea("0 0 1 1");
   View.setCurrentCameraPosition("0 0");
   View.setCurrentCameraZoom(3);
   View.setTargetCameraArea("0 0 1 1");
   View.setTargetCameraPosition("0 0");
   View.setTargetCameraZoom(3);
   View.startCameraMove(0);
   View.undoCameraMove(0);
   t("refused while mounted", View.getCurrentCameraArea() SPC View.getCurrentCameraZoom(),
     "-40.000000 -17.500000 100.000000 75.000000 1");
   Target.setPosition("30 40");
}

function followForce0()
{
   t("force 0 keeps it centred", View.getCurrentCameraPosition(), "30.000000 40.000000");
   View.mount(Target, "0 0", 10, false);
   Target.setPosition("60 40");
}

function followForce10()
{
   t("force 10 lands on it", View.getCurrentCameraPosition(), "60.000000 40.000000");
   // The object going away dismounts the camera.
   Target.delete();
   t("dismounted with the object", View.getIsCameraMounted(), 0);
   // Neither side of a mount outside any scene may outlive the other's link.
   new fxSceneWindow2D(LooseA);
   new fxSceneObject2D(FreeA);
   LooseA.mount(FreeA);
   LooseA.delete();
   FreeA.delete();
   new fxSceneWindow2D(LooseB);
   new fxSceneObject2D(FreeB);
   LooseB.mount(FreeB);
   FreeB.delete();
   t("window outlives its object", LooseB.getIsCameraMounted(), 0);
   LooseB.delete();
   report("scene window camera");
}

playJournal("camera.jrn", true);
