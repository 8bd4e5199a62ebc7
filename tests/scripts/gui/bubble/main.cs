// The bubble text: a click opens its pop-up (a dialog on layer 0 over the
// canvas, the bubble at the mouse, 300 x 55), the next click closes it and
// its controls are gone; the text going to sleep while it is open closes
// it as well.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Bubble");
new GuiControlProfile(GuiDefaultProfile);
new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };
new GuiControlProfile(GuiBubblePopupProfile);
new GuiControlProfile(GuiBubbleTextProfile);

new GuiControl(Page) { extent = "640 480"; };
new GuiControl(Other) { extent = "640 480"; };
Page.add(new GuiBubbleTextCtrl(Bubble) { position = "50 50"; extent = "200 20"; text = "Hello"; });
Canvas.setContent(Page);

function checkOpen()
{
   t("the dialog is pushed", Canvas.getCount(), 2);
   $dialog = Canvas.getObject(1);
   $popup = $dialog.getObject(0);
   t("the dialog", $dialog.profile SPC $dialog.getExtent() SPC $dialog.getCount(), "GuiModelessDialogProfile 640 480 1");
   t("the bubble at the mouse", $popup.profile SPC $popup.getPosition() SPC $popup.getExtent(),
     "GuiBubblePopupProfile 60 55 300 55");
}
function checkClosed()
{
   t("closed", Canvas.getCount() SPC isObject($dialog) SPC isObject($popup), "1 0 0");
}
function sleepWhileOpen()
{
   $dialog = Canvas.getObject(1);
   Canvas.setContent(Other);
   t("sleeping closes it", Canvas.getCount() SPC isObject($dialog), "1 0");
}
function finish()
{
   // Back on the canvas it is closed and keeps its text.
   Canvas.setContent(Page);
   t("still works", Canvas.getCount() SPC Bubble.getValue(), "1 Hello");
   report("gui bubble");
   quit();
}
playJournal("clicks.jrn", true);
