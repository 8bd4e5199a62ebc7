// Capturing input for key binding: control+A arrives as ("keyboard",
// "ctrl a", "1"), the release of the left control key as ("keyboard",
// "lcontrol", "0"); what the control does not take goes on to the action maps.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Input Capture");
new GuiControlProfile(GuiDefaultProfile);
new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; };

new GuiControl(Page) { extent = "640 480"; };
Page.add(new GuiInputCtrl(Capture) { extent = "640 480"; });
Canvas.setContent(Page);
t("its own profile", Capture.profile, "GuiInputCtrlProfile");

$got = "";
function Capture::onInputEvent(%this, %device, %action, %state)
{
   $got = $got @ %device @ "|" @ %action @ "|" @ %state @ ";";
}
$axis = "";
function onStick(%value) { $axis = %value; }
new ActionMap(Sticks);
Sticks.bind(joystick, xaxis, onStick);
Sticks.push();

function checkKeys()
{
   t("control+A and the release of control", $got, "keyboard|ctrl a|1;keyboard|lcontrol|0;");
}
function finish()
{
   t("the stick reached the action map", $axis, "0.5");
   report("gui input capture");
   quit();
}
playJournal("keys.jrn", true);
