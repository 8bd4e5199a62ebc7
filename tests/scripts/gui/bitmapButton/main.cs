// Bitmap buttons under the real mouse: each shows the picture of its state
// (normal, mouse over, held down, inactive), a button without "_h" and "_d"
// pictures falls back to its normal one, and the click still acts. Each
// step draws a frame and keeps it for checkButtons.py.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
setModPaths("art");
createCanvas("Gui Bitmap Buttons");
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "0 0 0"; border = 0; };
new GuiControl(Page) { extent = "640 480"; };
Page.add(new GuiBitmapButtonCtrl(Full) { position = "100 100"; extent = "60 30"; bitmap = "art/full";
                                         command = "$fullClicks++;"; });
Page.add(new GuiBitmapButtonCtrl(Sparse) { position = "300 100"; extent = "60 30"; bitmap = "art/sparse";
                                           command = "$sparseClicks++;"; });
Canvas.setContent(Page);
$fullClicks = 0;
$sparseClicks = 0;

function shoot(%file)
{
   Canvas.repaint();
   screenShot(%file, "PNG");
}
function disable()
{
   Full.setActive(false);
   shoot("inactive.png");
}
function finish()
{
   t("a click on each acts", $fullClicks SPC $sparseClicks, "1 1");
   report("gui bitmapButton");
   quit();
}
playJournal("mouse.jrn", true);
