// ".dbm": a dump of a bitmap in any pixel format. Layout, 32-bit
// little-endian: version, pixel format, pixel byte count, the pixel bytes,
// width, height, mip count, offset of level 0, and a palette for
// palettized images. The other levels follow level 0 back to back.
#include "console/console.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

bool GBitmap::readDbm(Stream& stream)
{
   uint32_t version = 0, format = 0, pixelBytes = 0;
   if (!stream.read(&version) || !stream.read(&format) || !stream.read(&pixelBytes))
   {
      Con::error("GBitmap::readDbm - the file is too short for its header.");
      return false;
   }
   if (!isKnownFormat(format))
   {
      Con::error("GBitmap::readDbm - unknown pixel format %u.", format);
      return false;
   }
   if (pixelBytes > BitmapStreamUtil::remainingBytes(stream))
   {
      Con::error("GBitmap::readDbm - %u bytes of pixels announced, the file is shorter.", pixelBytes);
      return false;
   }
   std::vector<uint8_t> pixels(pixelBytes);
   uint32_t width = 0, height = 0, mipCount = 0;
   std::array<uint32_t, kMaxMipLevels> offsets;
   offsets.fill(kUnallocated);
   if (!stream.readBytes(pixelBytes, pixels.data()) || !stream.read(&width) || !stream.read(&height) ||
       !stream.read(&mipCount) || !stream.read(&offsets[0]))
   {
      Con::error("GBitmap::readDbm - the file is cut short.");
      return false;
   }
   if (!sizeAllowed(width, height, format) || mipCount == 0 || mipCount > mipLevelsFor(width, height))
   {
      Con::error("GBitmap::readDbm - unsupported image %ux%u with %u mip levels.", width, height, mipCount);
      return false;
   }
   // Only level 0's offset is stored: the others are where the previous
   // level ends, and every level must lie inside the pixel bytes.
   uint32_t bytesPerPixel = bytesPerPixelOf(format);
   uint64_t end = offsets[0];
   for (uint32_t i = 0; i < mipCount; ++i)
   {
      if (i > 0)
         offsets[i] = static_cast<uint32_t>(end);
      end += uint64_t(std::max(width >> i, 1u)) * std::max(height >> i, 1u) * bytesPerPixel;
      if (end > pixelBytes)
      {
         Con::error("GBitmap::readDbm - mip level %u lies outside the pixel data.", i);
         return false;
      }
   }

   std::unique_ptr<GPalette> palette;
   if (format == FormatPalettized)
   {
      palette = std::make_unique<GPalette>();
      if (!palette->read(stream))
      {
         Con::error("GBitmap::readDbm - the palette is cut short.");
         return false;
      }
   }
   if (stream.getStatus() != Stream::StatusOk)
      return false;
   adoptPixels(format, width, height, std::move(pixels), mipCount, offsets);
   setPalette(std::move(palette));
   return true;
}
