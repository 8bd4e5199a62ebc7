// ".bm8": the engine's palettized bitmap with its mip levels and palette.
// Layout, all 32-bit little-endian: pixel byte count, width, height, bytes
// per pixel, mip count, one offset per level, the palette, the pixel bytes.
#include "console/console.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

bool GBitmap::readBm8(Stream& stream)
{
   uint32_t pixelBytes = 0, width = 0, height = 0, bytesPerPixel = 0, mipCount = 0;
   if (!stream.read(&pixelBytes) || !stream.read(&width) || !stream.read(&height) || !stream.read(&bytesPerPixel) ||
       !stream.read(&mipCount))
   {
      Con::error("GBitmap::readBm8 - the file is too short for its header.");
      return false;
   }
   // Only one byte per pixel, the palette index, is accepted.
   if (!sizeAllowed(width, height, FormatPalettized) || bytesPerPixel != 1)
   {
      Con::error("GBitmap::readBm8 - unsupported image %ux%u with %u bytes per pixel.", width, height, bytesPerPixel);
      return false;
   }
   // This is checked before the offsets are read, so the loop below reads at most one offset per
   // level the image can have.
   if (mipCount == 0 || mipCount > mipLevelsFor(width, height))
   {
      Con::error("GBitmap::readBm8 - %u mip levels do not fit a %ux%u image.", mipCount, width, height);
      return false;
   }

   std::array<uint32_t, kMaxMipLevels> offsets;
   // Levels beyond mipCount keep kUnallocated.
   offsets.fill(kUnallocated);
   for (uint32_t i = 0; i < mipCount; ++i)
      if (!stream.read(&offsets[i]))
      {
         Con::error("GBitmap::readBm8 - the file is too short for its header.");
         return false;
      }
   auto palette = std::make_unique<GPalette>();
   if (!palette->read(stream))
   {
      Con::error("GBitmap::readBm8 - the palette is cut short.");
      return false;
   }
   // Compared with the bytes left in the stream before the vector is allocated, so a huge count
   // cannot cause a huge allocation.
   if (pixelBytes > BitmapStreamUtil::remainingBytes(stream))
   {
      Con::error("GBitmap::readBm8 - %u bytes of pixels announced, the file is shorter.", pixelBytes);
      return false;
   }
   for (uint32_t i = 0; i < mipCount; ++i)
   {
      // Each level halves both sides but never goes below 1: a 64x16 image has 2 * 1 = 2 bytes at
      // level 5. The product is taken in 64 bits.
      uint64_t levelBytes = uint64_t(std::max(width >> i, 1u)) * std::max(height >> i, 1u);
      // The first test keeps pixelBytes - offsets[i] from wrapping, and every level must lie
      // wholly inside the pixel bytes.
      if (offsets[i] > pixelBytes || levelBytes > pixelBytes - offsets[i])
      {
         Con::error("GBitmap::readBm8 - mip level %u lies outside the pixel data.", i);
         return false;
      }
   }

   std::vector<uint8_t> pixels(pixelBytes);
   if (!stream.readBytes(pixelBytes, pixels.data()))
   {
      Con::error("GBitmap::readBm8 - the pixel data is cut short.");
      return false;
   }
   // Nothing is adopted until every check and read has succeeded.
   adoptPixels(FormatPalettized, width, height, std::move(pixels), mipCount, offsets);
   setPalette(std::move(palette));
   return true;
}
