// A button whose profile names a "soundButtonDown" sound, driven by three
// journals played at real-time intervals so that the wave capture can place
// them: the mouse comes over the button at once, presses it about 1.5 s
// later and lets go 1.2 s after that. The capture must stay silent until the
// press and hold the down sound (one second of 660 Hz) from the press on,
// before the release. The times of the press and the release, counted from
// the opening of the device, go to standard output for check.py.
exec("testSupport/check.cs");
setModPaths("sounds");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Button Sound");
echo("init " @ OpenALInitDriver());
$start = getRealTime();

datablock AudioDescription(OneShot) { volume = 1; };
datablock AudioProfile(DownSound) { filename = "sounds/down.wav"; description = OneShot; };
new GuiControlProfile(GuiDefaultProfile);
new GuiControlProfile(SoundButtonProfile) { soundButtonDown = DownSound; };

new GuiControl(Page) { extent = "640 480"; };
Canvas.setContent(Page);
Page.add(new GuiButtonCtrl(Noisy) { profile = SoundButtonProfile; position = "10 10"; extent = "100 30";
   command = "$clicks++;"; });
$clicks = 0;

function pressed()
{
   echo("pressed at " @ (getRealTime() - $start));
   schedule(1200, 0, playJournal, "release.jrn");
}
function released()
{
   echo("released at " @ (getRealTime() - $start));
   t("one click", $clicks, 1);
   report("gui button sound");
   schedule(800, 0, quit);
}
playJournal("hover.jrn");
schedule(1500, 0, playJournal, "press.jrn");
