// What a scene window draws on a 640 x 480 canvas with the camera at
// "-50 -37.5 100 75" (6.4 pixels a world unit): floored sprite corners,
// flips, a cell of a sheet that is not a power of two, the debug banner, and
// the sprites again after a change of display mode.
$pref::Video::resolution = "640 480 32";
setModPaths("art");
createCanvas("Scene Window Pixels");
new GuiControlProfile(GuiDefaultProfile);
new GuiControlProfile(Backdrop) { opaque = true; fillColor = "40 40 40"; border = 0; };
new fxSceneGraph2D(Scene);
new GuiControl(Page)
{
   profile = Backdrop;
   new fxSceneWindow2D(View) { extent = "640 480"; };
};
Canvas.setContent(Page);
Canvas.hideCursor();
View.setSceneGraph(Scene);
View.setCurrentCameraArea("-50 -37.5 100 75");

new fxImageMapDatablock2D(RedMap) { mode = FULL; textureName = "art/red"; };
new fxImageMapDatablock2D(HalvesMap) { mode = FULL; textureName = "art/halves"; };
new fxImageMapDatablock2D(SheetMap) { mode = CELL; textureName = "art/sheet"; cellWidth = 16; cellHeight = 16; };

function sprite(%name, %map, %position, %size)
{
   %sprite = new fxStaticSprite2D(%name) { scenegraph = Scene; };
   %sprite.setImageMap(%map);
   %sprite.setPosition(%position);
   %sprite.setSize(%size);
   return %sprite;
}
sprite(Red, RedMap, "0 0", "10 10");
sprite(Wide, RedMap, "1000 0", "10.7 10");
sprite(Halves, HalvesMap, "1000 0", "10 10");
Halves.setFlip(1, 0);
sprite(Cell, SheetMap, "1000 0", "10 10");
Cell.setFrame(5);

function showOnly(%sprite)
{
   Red.setPosition("1000 0");
   Wide.setPosition("1000 0");
   Halves.setPosition("1000 0");
   Cell.setPosition("1000 0");
   %sprite.setPosition(%sprite $= "Wide" ? "5.35 0" : "0 0");
}

playJournal("pixels.jrn", true);
