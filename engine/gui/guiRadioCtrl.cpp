/*
 * A check box whose constructor sets its button type to radio.
 */
#include "gui/guiRadioCtrl.h"

IMPLEMENT_CONOBJECT(GuiRadioCtrl);

GuiRadioCtrl::GuiRadioCtrl() { buttonType = ButtonTypeRadio; }
