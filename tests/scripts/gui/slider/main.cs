// A slider dragged with recorded input: the press moves the thumb, a
// shift-drag snaps to the marks (range 0 to 10 with 9 inner marks: whole
// numbers) in getValue and the bound variable, altCommand runs on every
// move but not on wake, command runs on the release with $ThisControl.
// A slider without a span or a track keeps giving numbers.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Slider");
new GuiControlProfile(GuiDefaultProfile);

$alt = 0;
$released = "";
new GuiControl(Page) { extent = "640 480"; };
Page.add(new GuiSliderCtrl(Slider) { position = "100 100"; extent = "210 20"; range = "0 10"; ticks = 9;
   variable = "$value"; altCommand = "$alt++;"; command = "$released = $ThisControl;"; });
Page.add(new GuiSliderCtrl(Flat) { position = "100 150"; extent = "10 8"; range = "5 5"; ticks = -1;
   variable = "$flat"; });
Canvas.setContent(Page);
// The variable holds the value as "%f".
t("no altCommand on wake", $alt SPC $value, "0 0.500000");

function checkPress() { t("press", Slider.getValue() SPC $value SPC $alt, "1 1.000000 1"); }
function checkDrag()
{
   t("shift-drag to 3.3 snaps to 3", Slider.getValue() SPC $value, "3 3.000000");
   t("altCommand during the drag", $alt, "2");
   t("no command before the release", $released, "");
}
function checkRelease() { t("command on release", $released, Slider.getId()); }
function finish()
{
   t("no span", Flat.getValue() SPC $flat, "5 5.000000");
   report("gui slider");
   quit();
}
playJournal("drag.jrn", true);
