/*
 * Skins a button with up to four state textures loaded from "bitmap" plus a suffix. The textures
 * load only while awake and are released on sleep. The state derived from active, pressed,
 * toggledOn and hovered picks the texture each frame.
 */
#include "gui/guiBitmapButtonCtrl.h"

#include <string>

#include "core/stringTable.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);

namespace
{
TextureHandle loadStateTexture(const char* baseName, const char* suffix)
{
   return TextureHandle(std::string(baseName) + suffix, TexBitmap, true);
}
} // namespace

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking re-activates the button and reloads its textures, since setBitmap loads nothing while
   // asleep.
   setActive(true);
   setBitmap(bitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   // Only the textures are dropped; bitmapName stays, so the next wake reloads them.
   for (TextureHandle& texture : textures)
      texture = TextureHandle();
   Parent::onSleep();
}

void GuiBitmapButtonCtrl::afterInspectApply()
{
   Parent::afterInspectApply();
   // A control with zero extent takes the size of its normal picture.
   if (extent == Point2I{} && textures[Normal])
      extent = Point2I{int32_t(textures[Normal].getWidth()), int32_t(textures[Normal].getHeight())};
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   bitmapName = intern(name ? name : "");
   if (!bitmapName[0])
   {
      for (TextureHandle& texture : textures)
         texture = TextureHandle();
   }
   else if (awake)
   {
      textures[Normal] = loadStateTexture(bitmapName, "_n");
      textures[Highlighted] = loadStateTexture(bitmapName, "_h");
      // The fallbacks are filled in load order: a missing _d copies the highlighted slot, which
      // may itself already hold _n.
      if (!textures[Highlighted])
         textures[Highlighted] = textures[Normal];
      textures[Depressed] = loadStateTexture(bitmapName, "_d");
      if (!textures[Depressed])
         textures[Depressed] = textures[Highlighted];
      textures[Inactive] = loadStateTexture(bitmapName, "_i");
      if (!textures[Inactive])
         textures[Inactive] = textures[Normal];
   }
   invalidate();
}

GuiBitmapButtonCtrl::TextureState GuiBitmapButtonCtrl::currentState() const
{
   if (!active)
      return Inactive;
   // Pressed or toggled on wins over hover, so a held button never shows its highlighted picture.
   if (pressed || toggledOn)
      return Depressed;
   return hovered ? Highlighted : Normal;
}

const TextureHandle& GuiBitmapButtonCtrl::stateTexture() const
{
   const TextureState state = currentState();
   // This covers the inactive slot still being empty after the fallbacks, for example when _n
   // failed to load as well.
   if (state == Inactive && !textures[Inactive])
      return textures[Normal];
   return textures[state];
}

void GuiBitmapButtonCtrl::draw(Point2I offset, const RectI& updateRect)
{
   const TextureHandle& texture = stateTexture();
   if (!texture)
   {
      // Without any picture, drawing falls to the plain button.
      drawPlainButton(offset, updateRect);
      return;
   }
   dgl::resetModulation();
   dgl::blitTextureStretched(texture, RectI(offset, extent));
   drawChildren(offset, updateRect);
}

// ---- fields ------------------------------------------------------------------------------------

void GuiBitmapButtonCtrl::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("bitmap", TypeFilename, bitmapName);
}

// ---- script methods ----------------------------------------------------------------------------

// setBitmap(name): the base name of the four state pictures.
EngineMethod(GuiBitmapButtonCtrl, setBitmap, void, 1, 1) { object->setBitmap(args.text(0)); }
