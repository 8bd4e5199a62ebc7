/*
 * Shows a chunked texture whose name comes from the bitmap field, or from the bound console
 * variable when useVariable is set. The texture is acquired in onWake and released through
 * dropTexture in onSleep and the destructor, so it is held only while the control is awake.
 * setBitmap changes the name by putting the control to sleep and waking it again. draw stretches
 * the texture over the extent or, with tile, repeats it at its own size across the part of the
 * update rectangle the control covers. With nothing loaded, it falls back to the plain control
 * drawing.
 */
#include "gui/guiChunkedBitmapCtrl.h"

#include "core/stringTable.h"
#include "dgl/gChunkedTexture.h"

IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);

GuiChunkedBitmapCtrl::~GuiChunkedBitmapCtrl() { dropTexture(); }

void GuiChunkedBitmapCtrl::dropTexture()
{
   ChunkedTexture::release(texture);
   // Clearing the pointer makes draw take the no-texture path until a new texture is acquired.
   texture = nullptr;
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // With useVariable the name is read from the variable at each wake. A null or empty name leaves
   // the control without a texture.
   const char* name = useVariable ? readVariable() : bitmapName;
   // Releases any texture left from an earlier wake before acquiring the new one.
   dropTexture();
   if (name && name[0])
      texture = ChunkedTexture::acquire(name);
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   dropTexture();
   Parent::onSleep();
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   // The sleep and wake run scripts that may delete this control. The weak pointer shows when that
   // has happened, so nothing touches the control afterwards.
   SimObjectPtr<GuiChunkedBitmapCtrl> self(this);
   const bool wasAwake = awake;
   if (wasAwake)
   {
      onSleep();
      if (!self)
         return;
   }
   bitmapName = intern(name ? name : "");
   // Wakes again only if the control was awake before and the sleep actually cleared awake.
   if (wasAwake && !awake)
   {
      onWake();
      if (!self)
         return;
   }
   invalidate();
}

void GuiChunkedBitmapCtrl::draw(Point2I offset, const RectI& updateRect)
{
   if (!texture)
   {
      Parent::draw(offset, updateRect);
      return;
   }
   const Point2I size{int32_t(texture->getWidth()), int32_t(texture->getHeight())};
   // Tiling needs a positive texture size, or the loops would never advance. A zero-sized texture
   // is stretched instead.
   if (tile && size.x > 0 && size.y > 0)
   {
      // Only the copies that reach into the update rectangle are drawn.
      const int64_t right = std::min(int64_t(offset.x) + extent.x, int64_t(updateRect.point.x) + updateRect.extent.x);
      const int64_t bottom = std::min(int64_t(offset.y) + extent.y, int64_t(updateRect.point.y) + updateRect.extent.y);
      // Whole tiles that lie before the update rectangle are skipped. Example: with 64-pixel tiles
      // and an update rectangle starting 200 pixels right of offset, skipX is 3 and drawing starts
      // at offset.x + 192.
      const int64_t skipX = std::max<int64_t>(0, (int64_t(updateRect.point.x) - offset.x) / size.x);
      const int64_t skipY = std::max<int64_t>(0, (int64_t(updateRect.point.y) - offset.y) / size.y);
      // The last copy in a row or column may reach past the control's edge. The clip rectangle set
      // by the parent's drawChildren cuts it off.
      for (int64_t y = offset.y + skipY * size.y; y < bottom; y += size.y)
         for (int64_t x = offset.x + skipX * size.x; x < right; x += size.x)
            texture->draw(Point2I{int32_t(x), int32_t(y)}, size);
   }
   else
      texture->draw(offset, extent);
   drawChildren(offset, updateRect);
}

// ---- fields ------------------------------------------------------------------------------------

void GuiChunkedBitmapCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Misc");
   CONSOLE_FIELD("bitmap", TypeFilename, bitmapName);
   CONSOLE_FIELD("useVariable", TypeBool, useVariable);
   CONSOLE_FIELD("tile", TypeBool, tile);
   endFieldGroup("Misc");
}

// ---- script methods ----------------------------------------------------------------------------

// setBitmap(name)
EngineMethod(GuiChunkedBitmapCtrl, setBitmap, void, 1, 1) { object->setBitmap(args.text(0)); }
