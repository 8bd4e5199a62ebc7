// Dialog layers: equal layers stack in push order under higher ones,
// popLayer takes the top dialog of a layer, and setting the content that is
// already shown puts it to sleep and wakes it with the dialogs left in place.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Dialogs");
new GuiControlProfile(GuiDefaultProfile);

function GuiControl::onWake(%this) { $calls = $calls @ "onWake " @ %this.getName() @ ";"; }
function GuiControl::onSleep(%this) { $calls = $calls @ "onSleep " @ %this.getName() @ ";"; }

function order()
{
   %s = "";
   for (%i = 0; %i < Canvas.getCount(); %i++)
      %s = %s SPC Canvas.getObject(%i).getName();
   return trim(%s);
}

new GuiControl(Page);
new GuiControl(A);
new GuiControl(B);
new GuiControl(C);
Canvas.setContent(Page);
Canvas.pushDialog(A, 1);
Canvas.pushDialog(B);
Canvas.pushDialog(C, 1);
t("stacking", order(), "Page B A C");
t("content", Canvas.getContent(), Page.getId());
Canvas.popLayer(1);
t("popLayer 1", order(), "Page B A");
t("popped", C.isAwake() SPC C.getGroup().getName(), "0 GuiGroup");
Canvas.popLayer(5);
t("popLayer 5", order(), "Page B A");

$calls = "";
Canvas.setContent(Page);
t("the same content", $calls, "onSleep Page;onWake Page;");
t("dialogs stay", order(), "Page B A");
$calls = "";
new GuiControl(Other);
Canvas.setContent(Other);
t("new content", $calls, "onSleep Page;onSleep B;onSleep A;onWake Other;");
t("new content alone", order(), "Other");

// Names that are no control, the canvas itself and no cursor: messages, no change.
Canvas.setContent(Nope);
Canvas.setContent("");
Canvas.pushDialog(Canvas);
Canvas.pushDialog(GuiDefaultProfile);
Canvas.popDialog(Nope);
Canvas.setCursor(Page);
t("unchanged", order(), "Other");

// Handlers that delete their own control, push and pop, or delete the canvas.
function Doomed::onWake(%this) { %this.delete(); }
new GuiControl(Doomed);
Canvas.pushDialog(Doomed);
t("deleted in its wake", isObject(Doomed) SPC order(), "0 Other");
function Popper::onSleep(%this) { Canvas.pushDialog(A); %this.delete(); }
new GuiControl(Popper);
Canvas.pushDialog(Popper);
Canvas.popDialog(Popper);
t("deleted in its sleep", isObject(Popper) SPC order(), "0 Other A");
function Last::onSleep(%this) { Canvas.delete(); }
new GuiControl(Last);
Canvas.pushDialog(Last);
Canvas.popDialog(Last);
t("canvas gone", isObject(Canvas), 0);
report("gui dialogs");
quit();
