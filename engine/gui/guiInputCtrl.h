#pragma once
// GuiInputCtrl: captures raw input for scripts, to let a player choose the
// key or button of an action. While awake it holds the mouse and the focus
// and reports each press (with its modifier words) and each release of a
// modifier key through "onInputEvent" (device name, action text, "1" or "0").
#include "gui/guiControl.h"

class GuiInputCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiInputCtrl, GuiControl);

   bool onWake() override;
   bool onInputEvent(const InputEventRecord& event) override;
};
