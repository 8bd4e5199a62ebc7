// The sprite scene of runSpriteBench.py in the engine: $Game::argv1 static
// sprites of art/sprite.png at the positions and angles of art/sprites.txt, one world
// unit a pixel. Objects that never stepped are not drawn, so the timing
// starts after three ticks: back-to-back repaints for at least two seconds.
$pref::Video::resolution = "800 600 32";
setModPaths("art");
createCanvas("Sprite Bench");
new GuiControlProfile(GuiDefaultProfile);
new fxSceneGraph2D(Scene);
new fxSceneWindow2D(View) { extent = "800 600"; };
Canvas.setContent(View);
View.setSceneGraph(Scene);
View.setCurrentCameraArea("0 0 800 600");
new fxImageMapDatablock2D(SpriteMap) { mode = FULL; textureName = "art/sprite"; };

function addSprites(%count)
{
   %file = new FileObject();
   %file.openForRead("art/sprites.txt");
   for (%i = 0; %i < %count && !%file.isEOF(); %i++)
   {
      %line = %file.readLine();
      %sprite = new fxStaticSprite2D() { scenegraph = Scene; };
      %sprite.setImageMap(SpriteMap);
      %sprite.setSize("32 32");
      %sprite.setPosition(getWord(%line, 0) SPC getWord(%line, 1));
      %sprite.setRotation(getWord(%line, 2));
   }
   %file.close();
   %file.delete();
}

// Scheduled calls may all fall within one tick: the scene's own frames count.
// The scene updates in each tick before the frame is drawn, so its second
// update runs in the tick after the first frame: there the start-up run
// ("startup" as the second argument) prints its line and ends.
function fxSceneGraph2D::onUpdateScene(%this)
{
   $sceneFrames++;
   if ($Game::argv2 $= "startup")
   {
      if ($sceneFrames == 2)
      {
         echo("engine started");
         quit();
      }
   }
   else if ($sceneFrames == 3)
      schedule(0, 0, measure);
}

function measure()
{
   %start = getRealTime();
   %frames = 0;
   while (getRealTime() - %start < 2000)
   {
      Canvas.repaint();
      %frames++;
   }
   echo("engine " @ %frames * 1000 / (getRealTime() - %start) @ " fps");
   quit();
}

addSprites($Game::argv1);
