#pragma once
// GuiMouseEventCtrl: hands every mouse event over it to script, with the
// modifier bits, the position in canvas coordinates and the click count.
// With "lockMouse" it keeps the mouse from a button's press to its release,
// so a drag that leaves it still reports to it.
#include "gui/guiMouseReporter.h"

class GuiMouseEventCtrl : public GuiMouseReporter<GuiControl>
{
   DECLARE_CONOBJECT(GuiMouseEventCtrl, GuiControl);

   static void declareFields();
   static void classConsoleInit();

protected:
   void reportMouse(const char* callback, const GuiEventRecord& event) override;
};
