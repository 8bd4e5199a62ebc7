// Top-level controls follow the window: after a mode change, the next frame
// resizes the content to the new size.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Window Size");
new GuiControlProfile(GuiDefaultProfile);
new GuiControl(Page);
new GuiControl(Dialog) { position = "5 5"; extent = "20 20"; };
Canvas.setContent(Page);
Canvas.pushDialog(Dialog);
setRes(800, 600);
function check()
{
   t("content", Page.getPosition() SPC Page.getExtent(), "0 0 800 600");
   t("dialog", Dialog.getPosition() SPC Dialog.getExtent(), "0 0 800 600");
   Canvas.setCursorPos(10, 20);
   t("cursor", Canvas.getCursorPos(), "10 20");
   Canvas.setCursorPos("30 40");
   t("cursor text", Canvas.getCursorPos(), "30 40");
   report("gui window size");
}
playJournal("frames.jrn", true);
