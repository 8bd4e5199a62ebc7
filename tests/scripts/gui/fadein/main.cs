// The fade-in splash over real time: after play the white picture rises
// out of black (fade-in 1000 ms), shows uncovered (wait 2000 ms) and sinks
// back (fade-out 1000 ms); "done" turns 1 and the command runs once; a key
// calls click. Each screenshot's real time span goes to "art/times.txt" for the
// check, which computes the veil from those times.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
setModPaths("art");
createCanvas("Gui Fade");
new GuiControlProfile(GuiDefaultProfile) { canKeyFocus = true; border = 0; };
new GuiFadeinBitmapCtrl(Splash) { extent = "640 480"; bitmap = "art/white"; command = "$runs++;"; };
function Splash::click(%this) { $clicks++; }
$runs = 0;
$clicks = 0;
Canvas.setContent(Splash);

function startFade()
{
   $times = new FileObject();
   $times.openForWrite("art/times.txt");
   Splash.makeFirstResponder(true);
   Splash.play();
   $start = getRealTime();
}
// Waits until `ms` after play, then draws a frame and keeps it as `file`.
function shootAt(%ms, %file)
{
   while (getRealTime() - $start < %ms)
   {
   }
   %from = getRealTime() - $start;
   Canvas.repaint();
   %to = getRealTime() - $start;
   screenShot(%file, "PNG");
   $times.writeLine(%file SPC %from SPC %to);
}
function shots()
{
   shootAt(300, "at300.png");
   t("fading in", Splash.done SPC $runs, "0 0");
   shootAt(2000, "at2000.png");
   shootAt(4500, "at4500.png");
   t("done after the fade", Splash.done SPC $runs, "1 1");
   Canvas.repaint();
   t("the command ran once", $runs, 1);
   $times.close();
   $times.delete();
}
function finish()
{
   t("a key calls click", $clicks, 1);
   report("gui fadein");
   quit();
}
playJournal("keys.jrn", true);
