// Buttons driven by recorded input: a toggle bound to $x flips it on each
// click and runs its command each time, setValue runs nothing; radios clear
// only their own group.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Buttons");
new GuiControlProfile(GuiDefaultProfile);

new GuiControl(Page) { extent = "640 480"; };
Canvas.setContent(Page);

$x = 0;
$n = 0;
Page.add(new GuiButtonCtrl(Toggle) { position = "10 10"; extent = "100 30"; buttonType = "ToggleButton";
   variable = "$x"; command = "$n++;"; });
Page.add(new GuiRadioCtrl(R1) { position = "200 10"; groupNum = 1; });
Page.add(new GuiRadioCtrl(R2) { position = "200 50"; groupNum = 1; });
Page.add(new GuiRadioCtrl(R3) { position = "200 90"; groupNum = 2; });

R3.performClick();
R1.performClick();
R2.performClick();
t("radio groups", R1.getValue() SPC R2.getValue() SPC R3.getValue(), "0 1 1");

function afterFirstClick() { t("first click", $x SPC $n, "1 1"); }
function afterSecondClick()
{
   t("second click", $x SPC $n, "0 2");
   Toggle.setValue(1);
   t("setValue runs nothing", $x SPC $n, "1 2");
}
function finish()
{
   report("gui buttons");
   quit();
}
playJournal("clicks.jrn", true);
