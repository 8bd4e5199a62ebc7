/*
 * Draws the state picture of a bitmap button and then its caption, or falls back to the parent's
 * drawing when there is no picture.
 */
#include "gui/guiBitmapButtonTextCtrl.h"

#include "dgl/dgl.h"
#include "gui/guiDraw.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

void GuiBitmapButtonTextCtrl::draw(Point2I offset, const RectI& updateRect)
{
   const TextureHandle& texture = stateTexture();
   if (!texture)
   {
      Parent::draw(offset, updateRect);
      return;
   }
   dgl::resetModulation();
   dgl::blitTextureStretched(texture, RectI(offset, extent));
   // With a 4,2 text offset, a held button draws its caption at offset + 5,3.
   Point2I textAt = offset + (profile ? profile->textOffset : Point2I{});
   // The caption moves with the face while the button is held down.
   if (pressed)
      textAt += Point2I{1, 1};
   GuiDraw::applyTextColor(profile);
   drawAlignedText(textAt, extent, getText());
   drawChildren(offset, updateRect);
}
