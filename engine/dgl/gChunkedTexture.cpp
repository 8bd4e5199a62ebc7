/*
 * Splits an image into a grid of textures of at most kChunkSize pixels a side and keeps every such
 * grid in one process-wide list, with a reference count per entry. acquire finds an entry by
 * interned name, or loads the image through TextureManager and passes it to create. create
 * computes the grid size, builds the chunk textures and may keep the source bitmap. release
 * destroys an entry when its count reaches zero. The texture manager drops every grid when it
 * kills GL textures and calls rebuildAllGrids after resurrecting them, while draw stretches a grid
 * over a target rectangle.
 */
#include "dgl/gChunkedTexture.h"

#include <algorithm>

#include "core/stringTable.h"
#include "dgl/dgl.h"

namespace
{
// A function-local static is built on first use, whatever the order of static initialisation.
// Entries are owned through unique_ptr, so the pointers handed out stay put when the vector grows
// and change only when an entry is erased.
std::vector<std::unique_ptr<ChunkedTexture>>& allChunked()
{
   static std::vector<std::unique_ptr<ChunkedTexture>> list;
   return list;
}
} // namespace

ChunkedTexture* ChunkedTexture::acquire(std::string_view name)
{
   // Names are compared as interned pointers, so the match rests on intern giving one pointer for
   // equal text.
   InternedString key = intern(name);
   for (auto& t : allChunked())
      if (t->mName == key)
      {
         ++t->mRefCount;
         return t.get();
      }
   std::unique_ptr<GBitmap> bitmap = TextureManager::loadBitmapInstance(name);
   if (!bitmap)
      return nullptr;
   // keepBitmap is false here, so a later grid rebuild reads the image again by name.
   return create(name, std::move(bitmap), false);
}

ChunkedTexture* ChunkedTexture::create(std::string_view name, std::unique_ptr<GBitmap> bitmap, bool keepBitmap)
{
   if (!bitmap)
      return nullptr;
   auto texture = std::make_unique<ChunkedTexture>();
   texture->mName = intern(name);
   texture->mBitmapWidth = bitmap->getWidth();
   texture->mBitmapHeight = bitmap->getHeight();
   // Ceiling division. A 600-pixel width gives (600 + 255) / 256 = 3 columns. A zero width gives
   // 0, which max raises to 1 so the grid is never empty.
   texture->mChunksAcross = std::max(1u, (texture->mBitmapWidth + kChunkSize - 1) / kChunkSize);
   texture->mChunksDown = std::max(1u, (texture->mBitmapHeight + kChunkSize - 1) / kChunkSize);
   // The count of 1 belongs to the caller of create or acquire; only a repeated acquire adds to
   // it.
   texture->mRefCount = 1;
   // The grid is built before the bitmap may be moved into mBitmap below.
   texture->buildGrid(*bitmap);
   if (keepBitmap)
      texture->mBitmap = std::move(bitmap);
   allChunked().push_back(std::move(texture));
   return allChunked().back().get();
}

void ChunkedTexture::release(ChunkedTexture* texture)
{
   // A null pointer does nothing. Erasing the owning unique_ptr destroys the texture and its chunk
   // handles.
   if (!texture || --texture->mRefCount > 0)
      return;
   auto& list = allChunked();
   list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& t) { return t.get() == texture; }),
              list.end());
}

TextureHandle ChunkedTexture::getChunk(uint32_t column, uint32_t row) const
{
   // The grid is row-major, and it is empty between dropAllGrids and the next rebuild.
   if (column >= mChunksAcross || row >= mChunksDown || mGrid.empty())
      return {};
   return mGrid[size_t(row) * mChunksAcross + column];
}

void ChunkedTexture::draw(Point2I position, Point2I size) const
{
   if (mGrid.empty() || mBitmapWidth == 0 || mBitmapHeight == 0)
      return;
   // For example, a 600-pixel-wide image drawn 300 wide gives scaleX 0.5.
   const double scaleX = double(size.x) / mBitmapWidth;
   const double scaleY = double(size.y) / mBitmapHeight;
   // The far edges in 64 bits: a script may place the image anywhere.
   const int64_t right = int64_t(position.x) + size.x;
   const int64_t bottom = int64_t(position.y) + size.y;
   // Doubles are clamped into int32 range before the cast, because converting an out-of-range
   // double to an integer is undefined.
   auto clampToInt = [](double value) { return int32_t(std::clamp(value, -2147483648.0, 2147483647.0)); };
   dgl::resetModulation();
   for (uint32_t row = 0; row < mChunksDown; ++row)
      for (uint32_t column = 0; column < mChunksAcross; ++column)
      {
         const TextureHandle& chunk = mGrid[size_t(row) * mChunksAcross + column];
         const double chunkX = double(column) * kChunkSize;
         const double chunkY = double(row) * kChunkSize;
         // With position.x 10 and scaleX 0.5, column 1 starts at 10 + 0.5 × 256 = 138.
         const int32_t left = clampToInt(position.x + scaleX * chunkX);
         const int32_t top = clampToInt(position.y + scaleY * chunkY);
         // The last column ends exactly at right. Other columns end at a position computed with
         // the same formula and clamp as a left edge, so neighbouring chunks meet without rounding
         // gaps.
         const int64_t width = column + 1 == mChunksAcross
                                  ? right - left
                                  : int64_t(clampToInt(position.x + scaleX * (chunkX + chunk.getWidth()))) - left;
         const int64_t height = row + 1 == mChunksDown
                                   ? bottom - top
                                   : int64_t(clampToInt(position.y + scaleY * (chunkY + chunk.getHeight()))) - top;
         // The 64-bit extents are clamped back to int32, since right - left can exceed that range
         // when the image is placed far off.
         dgl::blitTextureStretched(chunk, RectI(left, top, int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX)),
                                                int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX))));
      }
}

void ChunkedTexture::buildGrid(const GBitmap& bitmap)
{
   mGrid.clear();
   uint32_t bpp = bitmap.getBytesPerPixel();
   for (uint32_t row = 0; row < mChunksDown; ++row)
      for (uint32_t column = 0; column < mChunksAcross; ++column)
      {
         uint32_t x0 = column * kChunkSize, y0 = row * kChunkSize;
         // x0 is below the width because of the ceiling division, so the subtraction cannot wrap.
         // For width 600, column 2 gives x0 512 and w = min(256, 88) = 88. The max with 1 makes a
         // zero-sized bitmap give a 1 × 1 chunk.
         uint32_t w = std::min(kChunkSize, std::max(mBitmapWidth, 1u) - x0);
         uint32_t h = std::min(kChunkSize, std::max(mBitmapHeight, 1u) - y0);
         auto chunk = std::make_unique<GBitmap>(w, h, false, bitmap.getFormat());
         // For a zero-sized source, the 1 × 1 chunk is left uncopied.
         if (bitmap.getWidth() > x0 && bitmap.getHeight() > y0)
            for (uint32_t y = 0; y < h; ++y)
               std::copy_n(bitmap.pixelAddress(x0, y0 + y), size_t(w) * bpp, chunk->pixelAddress(0, y));
         // Each chunk gets its own copy of the palette.
         if (bitmap.getPalette())
            chunk->setPalette(std::make_unique<GPalette>(*bitmap.getPalette()));
         // An empty name keeps the chunk out of the texture hash, so it is never shared by lookup.
         // The chunk is clamped and of type TexBitmap.
         mGrid.emplace_back(TextureManager::createFromBitmap({}, std::move(chunk), TexBitmap, true));
      }
}

void ChunkedTexture::dropAllGrids()
{
   // Clearing the handles releases the chunk textures; the entries themselves stay.
   for (auto& t : allChunked())
      t->mGrid.clear();
}

void ChunkedTexture::rebuildAllGrids()
{
   for (auto& t : allChunked())
   {
      // If the image can no longer be loaded, the grid stays empty and draw and getChunk return
      // early.
      if (t->mBitmap)
         t->buildGrid(*t->mBitmap);
      else if (std::unique_ptr<GBitmap> bitmap = TextureManager::loadBitmapInstance(t->mName))
         t->buildGrid(*bitmap);
   }
}

void ChunkedTexture::destroyAll()
{
   // Every entry is destroyed, whatever its reference count.
   allChunked().clear();
}
