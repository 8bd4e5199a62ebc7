/*
 * Defines the event modifier variables at class setup and sends each mouse event's modifier bits,
 * point and click count to its script callback.
 */
#include "gui/guiMouseEventCtrl.h"

#include "console/consoleBinding.h"

IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

void GuiMouseEventCtrl::classConsoleInit() { Gui::defineEventModifierVariables(); }

void GuiMouseEventCtrl::reportMouse(const char* callback, const GuiEventRecord& event)
{
   Con::callScriptMethod(this, callback, int32_t(event.modifierBits), event.point, int32_t(event.clickCount));
}

// ---- fields ------------------------------------------------------------------------------------

void GuiMouseEventCtrl::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("lockMouse", TypeBool, mLockMouse);
}
