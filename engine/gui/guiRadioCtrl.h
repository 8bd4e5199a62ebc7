#pragma once
// GuiRadioCtrl: a check box that is a radio button, one of its group.
#include "gui/guiCheckBoxCtrl.h"

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
   DECLARE_CONOBJECT(GuiRadioCtrl, GuiCheckBoxCtrl);

   GuiRadioCtrl();
};
