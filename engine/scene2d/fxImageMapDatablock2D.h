#pragma once
// An image map: one bitmap, loaded as a clamped texture that keeps its
// bitmap, cut into an ordered list of frames (texture-coordinate
// rectangles) from the whole image, a grid of cells, or rectangles that a
// key colour separates. Sprites, animations and tile maps draw its frames.
// Loading happens at registration or at first use, and can be undone with
// release to give the video memory back.
#include <cstdint>
#include <vector>

#include "console/consoleTypes.h"
#include "dgl/gTexManager.h"
#include "scene2d/fxBaseDatablock2D.h"

class GBitmap;

namespace Scene2D
{
enum ImageMapMode : int32_t
{
   ImageMapFull = 0,
   ImageMapKey = 1,
   ImageMapCell = 2,
};
extern const EnumTable imageMapModeTable;

/// One frame in texture coordinates.
struct ImageFrame
{
   float uMin = 0.0f;
   float vMin = 0.0f;
   float uMax = 0.0f;
   float vMax = 0.0f;
   bool operator==(const ImageFrame&) const = default;
};

/// What frame derivation reads of a loaded texture: the kept bitmap (none
/// when it was not kept) and the bitmap's and the padded texture's sizes.
struct ImageFrameSource
{
   const GBitmap* bitmap = nullptr;
   uint32_t bitmapWidth = 0;
   uint32_t bitmapHeight = 0;
   uint32_t textureWidth = 0;
   uint32_t textureHeight = 0;
};

/// The fields of an image map that shape its frames, and the names its
/// messages quote.
struct ImageFrameSettings
{
   int32_t mode = ImageMapFull;
   int32_t imageCount = -1;
   int32_t cellWidth = 1;
   int32_t cellHeight = 1;
   int32_t cellCountX = -1;
   int32_t cellCountY = -1;
   float inset = 0.0f;
   const char* name = "";
   const char* idText = "";
};

struct ImageFrameResult
{
   std::vector<ImageFrame> frames;
   /// Frames the mode asked for, -1 when any number will do.
   int32_t expected = -1;
   /// False when no frame was found (the image map stays invalid).
   bool valid = false;
};

/// Cuts a loaded image into frames by its mode, with every console message
/// of the cut. Touches no GL state, so it can run on any bitmap.
ImageFrameResult deriveImageFrames(const ImageFrameSource& source, const ImageFrameSettings& settings);
} // namespace Scene2D

class fxImageMapDatablock2D : public fxBaseDatablock2D
{
   DECLARE_CONOBJECT(fxImageMapDatablock2D, fxBaseDatablock2D);
   static void declareFields();

   fxImageMapDatablock2D();
   ~fxImageMapDatablock2D() override;

   bool onAdd() override;

   /// Loads the texture and derives the frames; sets the validity.
   void calculateImageMap();
   /// Drops the texture and the frames; the next use loads again.
   void release();
   /// False while a texture is held; otherwise loads again and tells
   /// whether the image map is now valid.
   bool reload();
   /// Loads when neither loaded nor holding a texture.
   void ensureLoaded();

   bool isLoaded() const { return mLoaded; }
   bool hasTexture() const { return static_cast<bool>(mTexture); }
   uint32_t getFrameCount();
   /// The area of a frame; an index out of range reports and gives frame 0,
   /// or an empty area when there are no frames (check with getFrameCount).
   Scene2D::ImageFrame getFrameArea(int32_t frame);
   const TextureHandle& getTexture();
   /// Binds the texture as the current 2D texture with the two wrap modes
   /// (clamp for sprites, repeat for scrollers). False without a texture.
   bool bindTexture(bool clampS, bool clampT);

   uint32_t getBitmapWidth() const { return mBitmapWidth; }
   uint32_t getBitmapHeight() const { return mBitmapHeight; }
   uint32_t getTextureWidth() const { return mTextureWidth; }
   uint32_t getTextureHeight() const { return mTextureHeight; }
   int32_t getMode() const { return mode; }
   InternedString getTextureName() const { return textureName; }

   /// Every image map alive, in creation order.
   static const std::vector<fxImageMapDatablock2D*>& allImageMaps();

   // Fields.
   int32_t mode = -1;
   InternedString textureName = nullptr;
   InternedString alphaTextureName = nullptr;
   int32_t imageCount = -1;
   int32_t cellWidth = 1;
   int32_t cellHeight = 1;
   int32_t cellCountX = -1;
   int32_t cellCountY = -1;
   float inset = 0.0f;
   bool autoLoad = true;

protected:
   /// Valid when frames were found (or loading is still to come).
   bool validate() override;

private:
   TextureHandle mTexture;
   std::vector<Scene2D::ImageFrame> mFrames;
   uint32_t mBitmapWidth = 0;
   uint32_t mBitmapHeight = 0;
   uint32_t mTextureWidth = 0;
   uint32_t mTextureHeight = 0;
   bool mLoaded = false;
   bool mImageValid = false;
};
