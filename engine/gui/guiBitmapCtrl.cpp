/*
 * Shows one texture, either stretched over the control or, with "wrap", tiled at its natural size
 * from a start point that setValue shifts. Only the tiles that touch the update rectangle are
 * drawn.
 */
#include "gui/guiBitmapCtrl.h"

#include <cmath>

#include "core/stringTable.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

namespace
{
/// The mathematical modulo: always 0 ... divisor - 1.
int64_t wrapInto(int64_t value, int64_t divisor)
{
   // In C++, % truncates toward zero, so -3 % 256 gives -3; adding the divisor turns that into
   // 253.
   const int64_t rest = value % divisor;
   return rest < 0 ? rest + divisor : rest;
}
} // namespace

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   setBitmap(bitmapName);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   texture = TextureHandle();
   Parent::onSleep();
}

void GuiBitmapCtrl::afterInspectApply()
{
   Parent::afterInspectApply();
   // Wrapped controls keep their size, since tiling does not follow the picture's size.
   if (!wrap && extent == Point2I{} && texture)
      extent = Point2I{int32_t(texture.getWidth()), int32_t(texture.getHeight())};
}

void GuiBitmapCtrl::setBitmap(const char* name, bool resize)
{
   bitmapName = intern(name ? name : "");
   if (!bitmapName[0])
      texture = TextureHandle();
   else if (awake)
   {
      texture = TextureHandle(bitmapName, TexBitmap, true);
      if (resize && texture)
      {
         extent = Point2I{int32_t(texture.getWidth()), int32_t(texture.getHeight())};
         if (GuiControl* parent = getParent())
            onParentResized(parent->getExtent(), parent->getExtent());
      }
   }
   invalidate();
}

void GuiBitmapCtrl::setValue(int32_t x, int32_t y)
{
   int64_t startX = x, startY = y;
   if (texture)
   {
      // Example: with a 64×32 picture, setValue(10, -40) gives 42, -24, which wraps to 42, 232.
      startX += texture.getWidth() / 2;
      startY += texture.getHeight() / 2;
   }
   startPoint = Point2I{int32_t(wrapInto(startX, 256)), int32_t(wrapInto(startY, 256))};
}

void GuiBitmapCtrl::draw(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, extent);
   if (texture)
   {
      dgl::resetModulation();
      const int64_t w = texture.getWidth(), h = texture.getHeight();
      if (wrap && w > 0 && h > 0)
      {
         // Column and row counts include one extra tile to cover the partial tile at each edge.
         const double columns = double(extent.x) / double(w) + 1.0;
         const double rows = double(extent.y) / double(h) + 1.0;
         // The tiling starts left of the control by the start point taken modulo the tile size;
         // with w 64 and startPoint.x 42, the first column begins at offset.x - 42.
         const int64_t left = int64_t(offset.x) - wrapInto(startPoint.x, w);
         const int64_t top = int64_t(offset.y) - wrapInto(startPoint.y, h);
         // Only the tiles that reach into the update rectangle: a huge
         // control over a tiny picture must not cost a draw per tile.
         const int64_t firstColumn = std::max<int64_t>(0, (int64_t(updateRect.point.x) - left) / w);
         // The first column and row are found by integer division of the update rectangle's
         // distance from the tiling origin, clamped at zero.
         const int64_t firstRow = std::max<int64_t>(0, (int64_t(updateRect.point.y) - top) / h);
         const int64_t updateRight = int64_t(updateRect.point.x) + updateRect.extent.x;
         const int64_t updateBottom = int64_t(updateRect.point.y) + updateRect.extent.y;
         const RectI whole(0, 0, int32_t(w), int32_t(h));
         // Each loop stops at whichever comes first: the tile count or the far side of the update
         // rectangle.
         for (int64_t r = firstRow; double(r) < rows && top + r * h < updateBottom; ++r)
            for (int64_t c = firstColumn; double(c) < columns && left + c * w < updateRight; ++c)
               dgl::blitTextureRegionStretched(
                  texture, RectI(RectMath::wrap(left + c * w), RectMath::wrap(top + r * h), int32_t(w), int32_t(h)),
                  whole);
      }
      else
         dgl::blitTextureStretched(texture, bounds);
   }
   // The border is drawn when the profile asks for it, or always when there is no picture.
   if (profile && (profile->border || !texture))
      dgl::drawRect(bounds, profile->borderColor);
   drawChildren(offset, updateRect);
}

// ---- fields ------------------------------------------------------------------------------------

void GuiBitmapCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Misc");
   CONSOLE_FIELD("bitmap", TypeFilename, bitmapName);
   CONSOLE_FIELD("wrap", TypeBool, wrap);
   endFieldGroup("Misc");
}

// ---- script methods ----------------------------------------------------------------------------

// setBitmap(name): the control keeps its size.
EngineMethod(GuiBitmapCtrl, setBitmap, void, 1, 1) { object->setBitmap(args.text(0)); }

// setValue(x, y): where the tiling of a wrapped picture starts.
EngineMethod(GuiBitmapCtrl, setValue, void, 2, 2) { object->setValue(args.getInt(0), args.getInt(1)); }
