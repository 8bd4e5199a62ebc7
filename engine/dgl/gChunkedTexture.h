#pragma once
// A large image split into 256 x 256 textures, so that pictures beyond the
// driver's texture size still draw.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "dgl/gRect.h"
#include "dgl/gTexManager.h"

class ChunkedTexture
{
public:
   static constexpr uint32_t kChunkSize = 256;

   /// Shares the chunked texture of a name, loading its image when new;
   /// null when the image cannot be found.
   static ChunkedTexture* acquire(std::string_view name);
   /// A chunked texture of a bitmap; keepBitmap holds it for rebuilding the
   /// grid after a display change (else the image is read again by name).
   static ChunkedTexture* create(std::string_view name, std::unique_ptr<GBitmap> bitmap, bool keepBitmap);
   /// Drops one reference; the last one destroys the chunked texture.
   static void release(ChunkedTexture* texture);

   uint32_t getChunksAcross() const { return mChunksAcross; }
   uint32_t getChunksDown() const { return mChunksDown; }
   uint32_t getWidth() const { return mBitmapWidth; }
   uint32_t getHeight() const { return mBitmapHeight; }
   const char* getName() const { return mName; }
   /// The texture of a chunk; a null handle outside the grid.
   TextureHandle getChunk(uint32_t column, uint32_t row) const;
   /// Draws the whole image stretched over `size` pixels at `position`, in
   /// white modulation. Each chunk covers its scaled share; the last column
   /// and row reach the far edge exactly, so no gap opens at any scale.
   void draw(Point2I position, Point2I size) const;

   // The texture manager's kill and resurrect.
   static void dropAllGrids();
   static void rebuildAllGrids();
   static void destroyAll();

private:
   void buildGrid(const GBitmap& bitmap);

   const char* mName = nullptr;
   uint32_t mChunksAcross = 1;
   uint32_t mChunksDown = 1;
   uint32_t mBitmapWidth = 0;
   uint32_t mBitmapHeight = 0;
   std::vector<TextureHandle> mGrid;
   int32_t mRefCount = 0;
   std::unique_ptr<GBitmap> mBitmap;
};
