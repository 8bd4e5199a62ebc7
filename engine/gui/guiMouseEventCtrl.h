#pragma once
// GuiMouseEventCtrl: hands every mouse event over it to script, with the
// modifier bits, the position in canvas coordinates and the click count.
// With "lockMouse" it keeps the mouse from a button's press to its release,
// so a drag that leaves it still reports to it.
#include "gui/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiMouseEventCtrl, GuiControl);

   static void declareFields();
   static void classConsoleInit();

   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void onRightMouseDown(const GuiEventRecord& event) override;
   void onRightMouseUp(const GuiEventRecord& event) override;
   void onRightMouseDragged(const GuiEventRecord& event) override;

private:
   void report(const char* callback, const GuiEventRecord& event);

   bool lockMouse = false;
};
