// Raw mouse events for scripts: each callback gets the modifier bits, the
// position in canvas coordinates (not the control's own) and the click
// count; a control with lockMouse keeps hearing a drag that leaves it.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Mouse Events");
new GuiControlProfile(GuiDefaultProfile);

new GuiControl(Page) { extent = "640 480"; };
Page.add(new GuiMouseEventCtrl(Free) { position = "100 50"; extent = "100 50"; });
Page.add(new GuiMouseEventCtrl(Locked) { position = "300 50"; extent = "100 50"; lockMouse = true; });
Canvas.setContent(Page);

t("modifier variables", $EventModifier::LSHIFT SPC $EventModifier::RSHIFT SPC $EventModifier::SHIFT SPC
   $EventModifier::LCTRL SPC $EventModifier::RCTRL SPC $EventModifier::CTRL SPC
   $EventModifier::LALT SPC $EventModifier::RALT SPC $EventModifier::ALT, "1 2 3 4 8 12 16 32 48");

$log = "";
function note(%who, %what, %mod, %pos, %count)
{
   $log = $log @ %who SPC %what SPC %mod SPC %pos SPC %count @ ";";
}
function take()
{
   %got = $log;
   $log = "";
   return %got;
}
function defineCallbacks()
{
   %callbacks = "onMouseDown onMouseUp onMouseMove onMouseDragged onMouseEnter onMouseLeave" SPC
      "onRightMouseDown onRightMouseUp onRightMouseDragged";
   for (%i = 0; %i < 2; %i++)
   {
      %who = getWord("Free Locked", %i);
      for (%j = 0; %j < getWordCount(%callbacks); %j++)
      {
         %what = getWord(%callbacks, %j);
         eval("function " @ %who @ "::" @ %what @ "(%this, %mod, %pos, %count)" @
              "{ note(\"" @ %who @ "\", \"" @ %what @ "\", %mod, %pos, %count); }");
      }
   }
}
defineCallbacks();

function checkClicks()
{
   t("enter and double click with shift", take(),
     "Free onMouseEnter 1 110 60 0;Free onMouseMove 1 110 60 0;" @
     "Free onMouseDown 1 110 60 1;Free onMouseUp 1 110 60 1;" @
     "Free onMouseDown 1 110 60 2;Free onMouseUp 1 110 60 2;");
}
function checkRight()
{
   t("right button", take(),
     "Free onRightMouseDown 0 110 60 1;Free onRightMouseDragged 0 115 65 1;Free onRightMouseUp 0 115 65 1;");
}
function checkFreeDrag()
{
   t("drag leaving a free control", take(),
     "Free onMouseMove 0 120 60 1;Free onMouseDown 0 120 60 1;Free onMouseLeave 0 500 300 1;");
}
function checkLockedDrag()
{
   t("drag leaving a locked control", take(),
     "Locked onMouseEnter 0 310 60 1;Locked onMouseMove 0 310 60 1;Locked onMouseDown 0 310 60 1;" @
     "Locked onMouseLeave 2 500 300 1;Locked onMouseDragged 2 500 300 1;Locked onMouseUp 2 500 300 1;");
}
function finish()
{
   // The lock ended with the release: the free control hears the mouse again.
   t("after the lock", take(), "Free onMouseEnter 0 150 70 1;Free onMouseMove 0 150 70 1;");
   report("gui mouse events");
   quit();
}
playJournal("events.jrn", true);
