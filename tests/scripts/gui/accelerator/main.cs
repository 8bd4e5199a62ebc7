// An accelerator "ctrl a" fires with the right control key: the control's
// command runs with $ThisControl set, and the script onAction is not called.
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Accelerator");
new GuiControlProfile(GuiDefaultProfile);
new GuiControl(Page)
{
   accelerator = "ctrl a";
   command = "echo(\"accelerated \" @ ($ThisControl == Page.getId()) SPC $ThisControl.getName());";
};
Page.setActive(true);
function Page::onAction(%this) { echo("onAction ran"); }
// The plain letter is not the accelerator: it reaches the action maps.
function onPlainA(%v) { if (%v) echo("plain a"); }
new ActionMap(Keys);
Keys.bind(keyboard, a, onPlainA);
Keys.push();
Canvas.setContent(Page);
playJournal("keys.jrn", true);
