#include "gui/guiMouseEventCtrl.h"

#include "console/consoleBinding.h"

IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

void GuiMouseEventCtrl::classConsoleInit() { Gui::defineEventModifierVariables(); }

void GuiMouseEventCtrl::report(const char* callback, const GuiEventRecord& event)
{
   Con::callScriptMethod(this, callback, int32_t(event.modifierBits), event.point, int32_t(event.clickCount));
}

void GuiMouseEventCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (lockMouse)
      captureMouse();
   report("onMouseDown", event);
}

void GuiMouseEventCtrl::onMouseUp(const GuiEventRecord& event)
{
   if (lockMouse)
      releaseMouse();
   report("onMouseUp", event);
}

void GuiMouseEventCtrl::onMouseMove(const GuiEventRecord& event) { report("onMouseMove", event); }
void GuiMouseEventCtrl::onMouseDragged(const GuiEventRecord& event) { report("onMouseDragged", event); }
void GuiMouseEventCtrl::onMouseEnter(const GuiEventRecord& event) { report("onMouseEnter", event); }
void GuiMouseEventCtrl::onMouseLeave(const GuiEventRecord& event) { report("onMouseLeave", event); }

void GuiMouseEventCtrl::onRightMouseDown(const GuiEventRecord& event)
{
   if (lockMouse)
      captureMouse();
   report("onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiEventRecord& event)
{
   if (lockMouse)
      releaseMouse();
   report("onRightMouseUp", event);
}

void GuiMouseEventCtrl::onRightMouseDragged(const GuiEventRecord& event) { report("onRightMouseDragged", event); }

// ---- fields ------------------------------------------------------------------------------------

void GuiMouseEventCtrl::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("lockMouse", TypeBool, lockMouse);
}
