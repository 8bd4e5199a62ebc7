/*
 * Draws a button as a frame that is sunken while it is pressed or toggled on and raised otherwise,
 * then its caption aligned in the extent and shifted one pixel right and down while held, then its
 * children; new buttons start at 140 by 30.
 */
#include "gui/guiButtonCtrl.h"

#include "gui/guiDraw.h"

IMPLEMENT_CONOBJECT(GuiButtonCtrl);

GuiButtonCtrl::GuiButtonCtrl() { extent = Point2I{140, 30}; }

void GuiButtonCtrl::draw(Point2I offset, const RectI& updateRect) { drawPlainButton(offset, updateRect); }

void GuiButtonCtrl::drawPlainButton(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, extent);
   if (pressed || toggledOn)
      GuiDraw::drawSunkenFrame(profile, bounds);
   else
      GuiDraw::drawRaisedFrame(profile, bounds);
   // The caption moves with the face while the button is held down.
   const Point2I textOffset = pressed ? offset + Point2I{1, 1} : offset;
   GuiDraw::applyTextColor(profile);
   drawAlignedText(textOffset, extent, getText());
   drawChildren(offset, updateRect);
}
