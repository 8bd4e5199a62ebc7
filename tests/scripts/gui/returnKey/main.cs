// Return on a focused button acts once, on the release: the press and its
// repeats only hold the button down.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Return Key");
new GuiControlProfile(GuiDefaultProfile);
new GuiControlProfile(Focusable) { canKeyFocus = true; };

new GuiControl(Page) { extent = "640 480"; };
Canvas.setContent(Page);
$n = 0;
Page.add(new GuiButtonCtrl(Go) { profile = Focusable; position = "10 10"; extent = "100 30"; command = "$n++;"; });
Go.makeFirstResponder(true);

function afterPress() { t("the press does not act", $n, 0); }
function afterRepeats() { t("repeats do not act", $n, 0); }
function afterRelease() { t("the release acts once", $n, 1); }
function afterShiftReturn() { t("shift and return do not act", $n, 1); }
function finish()
{
   t("the next press and release act once more", $n, 2);
   report("gui return key");
   quit();
}
playJournal("keys.jrn", true);
