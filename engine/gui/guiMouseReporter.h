#pragma once
// The routing of a control that hands its mouse events over to script: the
// nine events go to `reportMouse` with their callback names, and with
// "lockMouse" set the control keeps the mouse from a button's press to its
// release, so a drag that leaves it still reports to it. The raw mouse
// control and the scene window differ only in what they report.
#include "gui/guiControl.h"

template <class Base>
class GuiMouseReporter : public Base
{
public:
   void onMouseDown(const GuiEventRecord& event) override { press("onMouseDown", event); }
   void onMouseUp(const GuiEventRecord& event) override { release("onMouseUp", event); }
   void onMouseMove(const GuiEventRecord& event) override { reportMouse("onMouseMove", event); }
   void onMouseDragged(const GuiEventRecord& event) override { reportMouse("onMouseDragged", event); }
   void onMouseEnter(const GuiEventRecord& event) override { reportMouse("onMouseEnter", event); }
   void onMouseLeave(const GuiEventRecord& event) override { reportMouse("onMouseLeave", event); }
   void onRightMouseDown(const GuiEventRecord& event) override { press("onRightMouseDown", event); }
   void onRightMouseUp(const GuiEventRecord& event) override { release("onRightMouseUp", event); }
   void onRightMouseDragged(const GuiEventRecord& event) override { reportMouse("onRightMouseDragged", event); }

protected:
   /// Calls the script callback for one event.
   virtual void reportMouse(const char* callback, const GuiEventRecord& event) = 0;

   bool mLockMouse = false;

private:
   void press(const char* callback, const GuiEventRecord& event)
   {
      if (mLockMouse)
         this->captureMouse();
      reportMouse(callback, event);
   }
   void release(const char* callback, const GuiEventRecord& event)
   {
      if (mLockMouse)
         this->releaseMouse();
      reportMouse(callback, event);
   }
};
