/*
 * Draws only the children, skipping anything the profile would draw.
 */
#include "gui/guiBackgroundCtrl.h"

IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);

void GuiBackgroundCtrl::draw(Point2I offset, const RectI& updateRect) { drawChildren(offset, updateRect); }
