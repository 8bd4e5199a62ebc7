/*
 * Cuts a loaded texture into frames and manages the image map datablocks that hold them.
 * deriveImageFrames takes the texture sizes and the field values and hands them to the full, cell
 * or key cut. It then pulls every frame in by the inset and warns when the count differs from the
 * expected one, touching no datablock state. calculateImageMap loads the texture, packs the fields
 * into the settings, stores the frames and refreshes the validity; ensureLoaded, release and
 * reload decide when that runs. Every instance sits in one list that the two console functions at
 * the end walk.
 */
#include "scene2d/fxImageMapDatablock2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "dgl/gBitmap.h"
#include "math/mPoint2F.h"
#include "dgl/gRect.h"
#include "scene2d/fxSceneObjectDatablock2D.h"

IMPLEMENT_CO_DATABLOCK_V1(fxImageMapDatablock2D);

namespace Scene2D
{
namespace
{
const EnumTable::Entry kImageMapModes[] = {
   {ImageMapFull, "FULL"},
   {ImageMapKey, "KEY"},
   {ImageMapCell, "CELL"},
};

// Clearing the lowest set bit with v & (v - 1) leaves zero only when one bit was set: 64 & 63 is
// 0, while 96 & 95 is 64, so 96 is not a power of two.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

/// Texel-rounded frame trimming: an axis exactly two insets wide keeps its
/// size, so a two-texel frame is not squeezed to nothing.
ImageFrame trimmed(ImageFrame f, float insetU, float insetV)
{
   // With a one-texel inset on a 64-texel texture, insetU is 1/64. A frame 2/64 wide is kept
   // whole, while one 8/64 wide becomes 6/64 with each side moved in by 1/64. The two axes are
   // judged separately.
   if (std::fabs((f.uMax - f.uMin) - 2.0f * insetU) > 1e-6f)
   {
      f.uMin += insetU;
      f.uMax -= insetU;
   }
   if (std::fabs((f.vMax - f.vMin) - 2.0f * insetV) > 1e-6f)
   {
      f.vMin += insetV;
      f.vMax -= insetV;
   }
   return f;
}

void cellFrames(const ImageFrameSource& source, const ImageFrameSettings& s, ImageFrameResult& out)
{
   // Widened to 64 bits so the int32 cell fields compare and multiply against the bitmap size
   // without wrapping.
   const int64_t bitmapW = source.bitmapWidth;
   const int64_t bitmapH = source.bitmapHeight;
   // Sizes below 1 would divide by zero below.
   if (s.cellWidth < 1 || s.cellWidth > bitmapW)
   {
      Con::warn("fxImageMapDatablock2D::calculateCellImageMap() - Invalid Cell Width of %d (%s)", s.cellWidth, s.name);
      return;
   }
   if (s.cellHeight < 1 || s.cellHeight > bitmapH)
   {
      Con::warn("fxImageMapDatablock2D::calculateCellImageMap() - Invalid Cell Height of %d (%s)", s.cellHeight,
                s.name);
      return;
   }
   // A count of -1 fits as many whole cells as the bitmap holds: a 100-pixel-wide bitmap with
   // 32-pixel cells gives 3 columns and leaves the last 4 pixels unused.
   const int32_t countX = s.cellCountX == -1 ? static_cast<int32_t>(bitmapW / s.cellWidth) : s.cellCountX;
   const int32_t countY = s.cellCountY == -1 ? static_cast<int32_t>(bitmapH / s.cellHeight) : s.cellCountY;
   // 64 bits: a huge count times the width must not wrap into range.
   const int64_t spanX = int64_t(countX) * s.cellWidth;
   const int64_t spanY = int64_t(countY) * s.cellHeight;
   // Any other negative count is refused, as is a grid wider than the bitmap: 5 columns of 32
   // pixels need 160, which a 100-pixel bitmap cannot hold. Each refusal returns with no frames,
   // which deriveImageFrames then reports as none acquired.
   if (countX < 0 || spanX > bitmapW)
   {
      Con::warn("fxImageMapDatablock2D::calculateCellImageMap() - Invalid Cell CountX/Width of %dx%d=%d [only %d "
                "width] (%s)",
                countX, s.cellWidth, static_cast<int32_t>(spanX), static_cast<int32_t>(bitmapW), s.name);
      return;
   }
   if (countY < 0 || spanY > bitmapH)
   {
      Con::warn("fxImageMapDatablock2D::calculateCellImageMap() - Invalid Cell CountY/Height of %dx%d=%d [only %d "
                "height] (%s)",
                countY, s.cellHeight, static_cast<int32_t>(spanY), static_cast<int32_t>(bitmapH), s.name);
      return;
   }
   // The grid yields exactly this many frames, so the later count check never fires for this mode.
   // An explicit count of 0 gives no frames at all.
   out.expected = countX * countY;
   const float texW = static_cast<float>(source.textureWidth);
   const float texH = static_cast<float>(source.textureHeight);
   out.frames.reserve(static_cast<size_t>(out.expected));
   // Frames run row by row, so a frame's index is row * countX + column. Coordinates divide by the
   // padded texture size, not the bitmap's: a 32-pixel cell in a 128-texel texture spans u 0.25 to
   // 0.5 in column 1.
   for (int32_t row = 0; row < countY; ++row)
      for (int32_t column = 0; column < countX; ++column)
         out.frames.push_back({static_cast<float>(column * s.cellWidth) / texW,
                               static_cast<float>(row * s.cellHeight) / texH,
                               static_cast<float>((column + 1) * s.cellWidth) / texW,
                               static_cast<float>((row + 1) * s.cellHeight) / texH});
}

void keyFrames(const ImageFrameSource& source, const ImageFrameSettings& s, ImageFrameResult& out)
{
   // imageCount is only compared with the number of frames found; its default of -1 skips that
   // check.
   out.expected = s.imageCount;
   const GBitmap* bitmap = source.bitmap;
   GPalette::Color key;
   // The key colour is the pixel at (0, 0). Without a kept bitmap or a readable corner pixel, the
   // cut ends with no frames.
   if (!bitmap || !bitmap->pixelColor(0, 0, key))
      return;
   // Scanning stops at the smaller of the reported and the actual bitmap size, so every pixelColor
   // call stays inside the bitmap.
   const uint32_t width = std::min(source.bitmapWidth, bitmap->getWidth());
   const uint32_t height = std::min(source.bitmapHeight, bitmap->getHeight());
   auto isKey = [&](uint32_t x, uint32_t y) {
      GPalette::Color c;
      // A pixel that cannot be read counts as key colour, so it separates frames instead of
      // joining them.
      return !bitmap->pixelColor(x, y, c) || c == key;
   };
   const float texW = static_cast<float>(source.textureWidth);
   const float texH = static_cast<float>(source.textureHeight);
   // Each rectangle is pulled in by one texel on every side. A run from x0 = 1 up to the key pixel
   // at x = 5 on a 64-texel texture gives u from 2/64 to 4/64.
   const float texelU = 1.0f / texW;
   const float texelV = 1.0f / texH;
   uint32_t row = 0;
   while (row < height)
   {
      // A strip of frames starts only at a row whose column-0 pixel is not the key colour. Row 0
      // never starts one, because its column-0 pixel is the key itself.
      if (isKey(0, row))
      {
         ++row;
         continue;
      }
      uint32_t x = 0;
      while (x < width)
      {
         if (isKey(x, row))
         {
            ++x;
            continue;
         }
         // Each run of non-key pixels along the strip's first row is one frame. Its height is the
         // run of non-key pixels down the run's first column, so frames in one strip may differ in
         // height.
         const uint32_t x0 = x;
         while (x < width && !isKey(x, row))
            ++x;
         uint32_t y1 = row;
         while (y1 < height && !isKey(x0, y1))
            ++y1;
         out.frames.push_back({static_cast<float>(x0) / texW + texelU, static_cast<float>(row) / texH + texelV,
                               static_cast<float>(x) / texW - texelU, static_cast<float>(y1) / texH - texelV});
      }
      // The next strip is searched for only after the rows where column 0 stays non-key. The
      // strip's extent is therefore set by column 0, and each strip is scanned once.
      while (row < height && !isKey(0, row))
         ++row;
   }
}
} // namespace

const EnumTable imageMapModeTable{static_cast<int32_t>(std::size(kImageMapModes)), kImageMapModes};

ImageFrameResult deriveImageFrames(const ImageFrameSource& source, const ImageFrameSettings& settings)
{
   ImageFrameResult out;
   // A zero texture size would divide by zero below; instead it gives an invalid result with no
   // frames and no warning.
   if (source.textureWidth == 0 || source.textureHeight == 0)
      return out;
   switch (settings.mode)
   {
   case ImageMapFull:
      out.expected = 1;
      // The one frame covers just the bitmap inside the padded texture: a 100x50 bitmap in a
      // 128x64 texture gives u and v from 0 to 0.78125.
      out.frames.push_back({0.0f, 0.0f, static_cast<float>(source.bitmapWidth) / source.textureWidth,
                            static_cast<float>(source.bitmapHeight) / source.textureHeight});
      break;
   case ImageMapCell: cellFrames(source, settings, out); break;
   case ImageMapKey: keyFrames(source, settings, out); break;
   // An unknown mode returns at once, with no frames, no warning and valid left false.
   default: return out;
   }

   // inset is in texels and becomes a texture-coordinate step per axis: 1 texel on a 128-wide
   // texture is 1/128.
   const float insetU = settings.inset / source.textureWidth;
   const float insetV = settings.inset / source.textureHeight;
   for (ImageFrame& frame : out.frames)
      frame = trimmed(frame, insetU, insetV);

   // Trimming runs before this check. Every early return of the cell and key cuts also ends here,
   // with the no-frames warning.
   if (out.frames.empty())
   {
      Con::warn("fxImageMapDatablock2D::calculateImageMap() - No frames have been acquired! (%s)", settings.name);
      return out;
   }
   // The size is capped at INT32_MAX so it fits the %d in the messages.
   const int32_t found = static_cast<int32_t>(std::min<size_t>(out.frames.size(), INT32_MAX));
   // A count mismatch only warns: with imageCount 8 and 6 rectangles found, the result is still
   // valid with 6 frames.
   if (out.expected != -1 && found < out.expected)
      Con::warn("fxImageMapDatablock2D::calculateImageMap() - Failed to find the correct number of imageMap "
                "elements! (Expected:%d / Found:%d)",
                out.expected, found);
   else if (out.expected != -1 && found > out.expected)
      Con::warn("fxImageMapDatablock2D::calculateImageMap() - Found more imageMap elements than expected! (%s [%s]) "
                "(Expected:%d / Found:%d)",
                settings.name, settings.idText, out.expected, found);
   out.valid = true;
   return out;
}
} // namespace Scene2D

// ---- the datablock ------------------------------------------------------------------

namespace
{
// Bound to $pref::Video::AutoLoadTextures in declareFields and read only by the constructor.
// Changing the preference therefore affects image maps created afterwards, not those already
// built.
bool sAutoLoadTextures = true;

std::vector<fxImageMapDatablock2D*>& imageMaps()
{
   // The reserve only sets capacity; the list grows past 1000 entries as needed.
   static std::vector<fxImageMapDatablock2D*> list = [] {
      std::vector<fxImageMapDatablock2D*> v;
      v.reserve(1000);
      return v;
   }();
   return list;
}

const char* nameOf(const SimObject* object)
{
   InternedString name = object->getName();
   // An unnamed object shows as an empty string in messages.
   return name ? name : "";
}
} // namespace

fxImageMapDatablock2D::fxImageMapDatablock2D()
{
   autoLoad = sAutoLoadTextures;
   // Each instance adds itself here and the destructor removes it, so the list holds every live
   // image map in creation order.
   imageMaps().push_back(this);
}

fxImageMapDatablock2D::~fxImageMapDatablock2D()
{
   std::vector<fxImageMapDatablock2D*>& list = imageMaps();
   // Erase-remove drops every entry equal to this pointer.
   list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<fxImageMapDatablock2D*>& fxImageMapDatablock2D::allImageMaps() { return imageMaps(); }

bool fxImageMapDatablock2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // With autoLoad the image is cut now, and registration fails when no valid frames came out.
   // Otherwise the image counts as valid until first use, and mLoaded stays false so ensureLoaded
   // cuts it then.
   if (autoLoad)
   {
      calculateImageMap();
      return getIsValid();
   }
   mImageValid = true;
   revalidate();
   return true;
}

void fxImageMapDatablock2D::calculateImageMap()
{
   // The state is reset before any step can fail, so each early return leaves no frames and an
   // invalid block. mLoaded is set anyway, so ensureLoaded does not retry a failed load; release
   // or reload is needed for that.
   mFrames.clear();
   mImageValid = false;
   mLoaded = true;
   revalidate();
   if (mode != Scene2D::ImageMapFull && mode != Scene2D::ImageMapKey && mode != Scene2D::ImageMapCell)
   {
      Con::warn("fxImageMapDatablock2D::calculateImageMap() - Invalid ImageMap Mode!");
      return;
   }
   // TexBitmapKeep keeps the bitmap in memory, which the key cut needs in order to read pixels. An
   // unset name is passed as an empty string.
   mTexture = TextureHandle(textureName ? textureName : "", TexBitmapKeep, true,
                            {}, alphaTextureName ? alphaTextureName : "");
   if (!mTexture)
   {
      Con::warn("fxImageMapDatablock2D::calculateImageMap() - Failed to load Texture for ImageMap! (%s)",
                textureName ? textureName : "");
      return;
   }
   // The bitmap size is the image's own. The downloaded size is the texture's, which may be padded
   // larger, and frame coordinates are fractions of it.
   mBitmapWidth = mTexture.getWidth();
   mBitmapHeight = mTexture.getHeight();
   mTextureWidth = mTexture.getDownloadedWidth();
   mTextureHeight = mTexture.getDownloadedHeight();
   const GBitmap* bitmap = mTexture.getBitmap();
   // Without a kept bitmap, the power-of-two message is printed whatever the size. The padding
   // figure multiplies the two size differences by the pixel size: a 100x50 bitmap in a 128x64
   // texture at 4 bytes per pixel prints 28 * 14 * 4 = 1568.
   if (!bitmap || (Scene2D::isPowerOfTwo(mBitmapWidth) && Scene2D::isPowerOfTwo(mBitmapHeight)))
      Con::print("fxImageMapDatablock2D(%s) - POT bitmap loaded.", textureName);
   else
      Con::print("fxImageMapDatablock2D(%s) - Non POT bitmap loaded padding with approx %d bytes of video ram!",
                  textureName,
                  static_cast<int32_t>((mTextureWidth - mBitmapWidth) * (mTextureHeight - mBitmapHeight) *
                                       bitmap->getBytesPerPixel()));

   // settings.idText points into this string, so the settings must not be used after this function
   // returns.
   const std::string idText = StrConvert::fromInt(static_cast<int32_t>(getId()));
   Scene2D::ImageFrameSettings settings;
   settings.mode = mode;
   settings.imageCount = imageCount;
   settings.cellWidth = cellWidth;
   settings.cellHeight = cellHeight;
   settings.cellCountX = cellCountX;
   settings.cellCountY = cellCountY;
   settings.inset = inset;
   settings.name = nameOf(this);
   settings.idText = idText.c_str();
   Scene2D::ImageFrameResult result = Scene2D::deriveImageFrames(
      {bitmap, mBitmapWidth, mBitmapHeight, mTextureWidth, mTextureHeight}, settings);
   mFrames = std::move(result.frames);
   // revalidate reruns the validation chain, so getIsValid reflects the frames just derived.
   mImageValid = result.valid;
   revalidate();
}

void fxImageMapDatablock2D::release()
{
   // The validity flags are left as they were. With no texture and mLoaded false, the next
   // ensureLoaded loads again.
   mTexture = TextureHandle();
   mFrames.clear();
   mLoaded = false;
}

bool fxImageMapDatablock2D::reload()
{
   // Refuses while a texture is held, so a loaded image map must be released first. A load that
   // failed to get a texture holds none and can be reloaded directly.
   if (mTexture)
      return false;
   release();
   calculateImageMap();
   return getIsValid();
}

void fxImageMapDatablock2D::ensureLoaded()
{
   // Both must be false, so a loaded map, even one whose load failed, is not loaded again here.
   if (!mLoaded && !mTexture)
      calculateImageMap();
}

uint32_t fxImageMapDatablock2D::getFrameCount()
{
   ensureLoaded();
   return static_cast<uint32_t>(mFrames.size());
}

Scene2D::ImageFrame fxImageMapDatablock2D::getFrameArea(int32_t frame)
{
   ensureLoaded();
   // Negative indices and indices past the end are both reported. The fallback to frame 0 still
   // hands the caller a frame.
   if (frame < 0 || static_cast<size_t>(frame) >= mFrames.size())
   {
      Con::warn("fxImageMapDatablock2D::getImageMapRegion() - Invalid Frame (%d)!  Only %d frames available. "
                "TextureName:%s;  ObjName:%s",
                frame, static_cast<int32_t>(mFrames.size()), textureName ? textureName : "", nameOf(this));
      return mFrames.empty() ? Scene2D::ImageFrame{} : mFrames.front();
   }
   return mFrames[static_cast<size_t>(frame)];
}

const TextureHandle& fxImageMapDatablock2D::getTexture()
{
   ensureLoaded();
   return mTexture;
}

bool fxImageMapDatablock2D::bindTexture(bool clampS, bool clampT)
{
   ensureLoaded();
   if (!mTexture)
      return false;
   // Binds to the current GL context. The wrap modes are set on each bind, so a texture used by
   // both sprites and scrollers gets the caller's choice every time.
   glBindTexture(GL_TEXTURE_2D, mTexture.getGLName());
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampS ? GL_CLAMP_TO_EDGE : GL_REPEAT);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampT ? GL_CLAMP_TO_EDGE : GL_REPEAT);
   return true;
}

// mImageValid is set by the cut, or by onAdd when loading is deferred.
bool fxImageMapDatablock2D::validate() { return Parent::validate() && mImageValid; }

// ---- script bindings ---------------------------------------------------------------

void fxImageMapDatablock2D::declareFields()
{
   Parent::declareFields();
   // The static flag binds the preference variable only on the first call.
   static bool variableDefined = false;
   if (!variableDefined)
   {
      variableDefined = true;
      Con::bindVar("$pref::Video::AutoLoadTextures", TypeBool, &sAutoLoadTextures);
   }
   CONSOLE_ENUM_FIELD("mode", mode, &Scene2D::imageMapModeTable);
   CONSOLE_FIELD("textureName", TypeFilename, textureName);
   CONSOLE_FIELD("alphaTextureName", TypeFilename, alphaTextureName);
   CONSOLE_FIELD("imageCount", TypeS32, imageCount);
   CONSOLE_FIELD("cellWidth", TypeS32, cellWidth);
   CONSOLE_FIELD("cellHeight", TypeS32, cellHeight);
   CONSOLE_FIELD("cellCountX", TypeS32, cellCountX);
   CONSOLE_FIELD("cellCountY", TypeS32, cellCountY);
   CONSOLE_FIELD("inset", TypeF32, inset);
   CONSOLE_FIELD("autoLoad", TypeBool, autoLoad);
}

// release(): drops the texture and the frames; always true.
EngineMethod(fxImageMapDatablock2D, release, bool, 0, 0)
{
   object->release();
   return true;
}

// reload(): false while a texture is held; otherwise loads again and tells whether it is valid.
EngineMethod(fxImageMapDatablock2D, reload, bool, 0, 0)
{
   return object->reload();
}

// getImageMapMode(): "FULL", "KEY" or "CELL".
EngineMethod(fxImageMapDatablock2D, getImageMapMode, const char*, 0, 0)
{
   // Loads first, as the other getters do, though the mode is a field that loading does not
   // change.
   object->ensureLoaded();
   return Scene2D::enumLabel(Scene2D::imageMapModeTable, object->getMode());
}

// getImageMapFrameCount(): the number of frames.
EngineMethod(fxImageMapDatablock2D, getImageMapFrameCount, int32_t, 0, 0)
{
   return static_cast<int32_t>(object->getFrameCount());
}

// getImageMapBitmapSize(): "width height" of the bitmap in pixels.
EngineMethod(fxImageMapDatablock2D, getImageMapBitmapSize, const char*, 0, 0)
{
   object->ensureLoaded();
   // Loading first makes these the sizes of the loaded bitmap rather than zero.
   return Con::pointResult(Point2I{static_cast<int32_t>(object->getBitmapWidth()),
                                   static_cast<int32_t>(object->getBitmapHeight())});
}

// getImageMapFrameSize(frame): the frame's size as a fraction of the bitmap, "%f %f".
EngineMethod(fxImageMapDatablock2D, getImageMapFrameSize, const char*, 1, 1)
{
   // Texture-coordinate sizes are scaled by texture size over bitmap size. A 32-pixel cell in a
   // 128-texel texture holding a 100-pixel bitmap gives 0.25 * 1.28 = 0.32, that is 32/100. A zero
   // bitmap size gives 0 instead of dividing by zero, and a bad frame index falls back as
   // getFrameArea does.
   Scene2D::ImageFrame area = object->getFrameArea(args.getInt(0));
   const float scaleU = object->getBitmapWidth()
                           ? static_cast<float>(object->getTextureWidth()) / object->getBitmapWidth()
                           : 0.0f;
   const float scaleV = object->getBitmapHeight()
                           ? static_cast<float>(object->getTextureHeight()) / object->getBitmapHeight()
                           : 0.0f;
   return Con::pointResult(Point2F(scaleU * (area.uMax - area.uMin), scaleV * (area.vMax - area.vMin)));
}

// listImageMapDatablocks(): prints every image map and whether it is loaded; returns their number.
EngineFunction(listImageMapDatablocks, int32_t, 0, 0)
{
   const std::vector<fxImageMapDatablock2D*>& list = fxImageMapDatablock2D::allImageMaps();
   Con::print("**** list of loaded ImageMap datablocks **** {");
   // Every live image map is printed, loaded or not, and the returned count includes both.
   for (fxImageMapDatablock2D* map : list)
   {
      if (map->isLoaded())
         Con::print("fxImageMapDatablock2D '%s' (%s)", nameOf(map),
                     map->getTextureName() ? map->getTextureName() : "");
      else
         Con::print("fxImageMapDatablock2D '%s' NOT LOADED", nameOf(map));
   }
   Con::print("} count %d", static_cast<int32_t>(list.size()));
   return static_cast<int32_t>(list.size());
}

// releaseImageMapDatablocks(): releases every image map; returns their number.
EngineFunction(releaseImageMapDatablocks, int32_t, 0, 0)
{
   const std::vector<fxImageMapDatablock2D*>& list = fxImageMapDatablock2D::allImageMaps();
   // Each map is released even if it was never loaded; the count returned is the number of live
   // image maps.
   for (fxImageMapDatablock2D* map : list)
      map->release();
   return static_cast<int32_t>(list.size());
}
