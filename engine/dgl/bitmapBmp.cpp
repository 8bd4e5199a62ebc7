// Windows BMP files: uncompressed 8-bit palettized, 24-bit and 32-bit images.
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

using BitmapStreamUtil::remainingBytes;
using BitmapStreamUtil::skipBytes;

namespace
{
constexpr uint32_t kInfoHeaderSize = 40;

// Both headers in file order, read field by field with no padding: the 14-byte file header, then
// the first 40 bytes of the information header.
struct BmpHeaders
{
   uint16_t type = 0;
   uint32_t fileSize = 0;
   uint16_t reserved1 = 0;
   uint16_t reserved2 = 0;
   uint32_t dataOffset = 0;

   uint32_t infoSize = 0;
   int32_t width = 0;
   int32_t height = 0;
   uint16_t planes = 0;
   uint16_t bitCount = 0;
   uint32_t compression = 0;
   uint32_t imageSize = 0;
   uint32_t xResolution = 0;
   uint32_t yResolution = 0;
   uint32_t colorsUsed = 0;
   uint32_t colorsImportant = 0;

   bool read(Stream& s)
   {
      return s.read(&type) && s.read(&fileSize) && s.read(&reserved1) && s.read(&reserved2) && s.read(&dataOffset) &&
             s.read(&infoSize) && s.read(&width) && s.read(&height) && s.read(&planes) && s.read(&bitCount) &&
             s.read(&compression) && s.read(&imageSize) && s.read(&xResolution) && s.read(&yResolution) &&
             s.read(&colorsUsed) && s.read(&colorsImportant);
   }
};

} // namespace

bool GBitmap::readBMP(Stream& stream)
{
   BmpHeaders h;
   if (!h.read(stream))
   {
      Con::error("GBitmap::readBMP - the file is too short for its headers.");
      return false;
   }
   // Below 40, the skip length computed next would wrap, so such a header is refused first.
   if (h.infoSize < kInfoHeaderSize)
   {
      Con::error("GBitmap::readBMP - unsupported information header of %u bytes.", h.infoSize);
      return false;
   }
   // Newer headers extend the classic one; the palette follows the whole header.
   if (!skipBytes(stream, h.infoSize - kInfoHeaderSize))
   {
      Con::error("GBitmap::readBMP - the file is too short for its headers.");
      return false;
   }
   if (h.compression != 0 || (h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32))
   {
      Con::error("GBitmap::readBMP - unsupported image: %u bits per pixel, compression %u.", h.bitCount,
                 h.compression);
      return false;
   }
   uint32_t format = h.bitCount == 8 ? FormatPalettized : FormatRGB;
   // Width and height are signed in the file; zero or negative values, including a negative
   // height, are refused before the casts to unsigned.
   if (h.width <= 0 || h.height <= 0 || !sizeAllowed(uint32_t(h.width), uint32_t(h.height), format))
   {
      Con::error("GBitmap::readBMP - unsupported image size %dx%d.", h.width, h.height);
      return false;
   }
   uint32_t width = uint32_t(h.width), height = uint32_t(h.height);

   std::unique_ptr<GPalette> palette;
   if (h.bitCount == 8)
   {
      // A colorsUsed of 0 means a full 256-entry palette; entries the file does not supply stay
      // opaque black.
      uint32_t entries = h.colorsUsed ? h.colorsUsed : GPalette::kColorCount;
      uint32_t kept = std::min(entries, GPalette::kColorCount);
      palette = std::make_unique<GPalette>();
      for (GPalette::Color& color : palette->colors)
         color = {0, 0, 0, 255};
      for (uint32_t i = 0; i < kept; ++i)
      {
         uint8_t bgrx[4];
         if (!stream.readBytes(4, bgrx))
         {
            Con::error("GBitmap::readBMP - the palette is cut short.");
            return false;
         }
         // File entries are blue, green, red, unused; they are stored as red, green, blue with
         // alpha 255.
         palette->colors[i] = {bgrx[2], bgrx[1], bgrx[0], 255};
      }
      // Entries beyond 256 cannot be indexed by a byte; step over them.
      if (entries > kept && (entries - kept > remainingBytes(stream) / 4 || !skipBytes(stream, (entries - kept) * 4)))
      {
         Con::error("GBitmap::readBMP - the palette is cut short.");
         return false;
      }
   }
   // The pixels normally follow the palette; a file that says they start
   // later is honoured.
   if (h.dataOffset > stream.getPosition() && !skipBytes(stream, h.dataOffset - stream.getPosition()))
   {
      Con::error("GBitmap::readBMP - the pixel data lies beyond the end of the file.");
      return false;
   }

   uint32_t fileBytesPerPixel = h.bitCount / 8u;
   // Each file row is padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15
   // + 3) & ~3 = 16.
   uint32_t rowBytes = (width * fileBytesPerPixel + 3u) & ~3u;
   // All rows are checked against the stream's remaining bytes, in 64 bits, before the pixels are
   // allocated.
   if (uint64_t(rowBytes) * height > remainingBytes(stream))
   {
      Con::error("GBitmap::readBMP - the pixel data is cut short.");
      return false;
   }

   allocatePixels(width, height, false, format);
   std::vector<uint8_t> row(rowBytes);
   for (uint32_t i = 0; i < height; ++i)
   {
      if (!stream.readBytes(rowBytes, row.data()))
      {
         Con::error("GBitmap::readBMP - the pixel data is cut short.");
         return false;
      }
      // Rows are stored bottom-up.
      uint8_t* dst = pixelAddress(0, height - 1 - i);
      // Palette indices are copied as they are, leaving out the row padding.
      if (h.bitCount == 8)
      {
         std::copy_n(row.begin(), width, dst);
         continue;
      }
      // Only the first three bytes of each pixel are used, swapped from blue-green-red to
      // red-green-blue; the fourth byte of a 32-bit pixel is dropped, since both depths load as
      // FormatRGB.
      for (uint32_t x = 0; x < width; ++x)
      {
         const uint8_t* bgr = &row[x * fileBytesPerPixel];
         dst[x * 3 + 0] = bgr[2];
         dst[x * 3 + 1] = bgr[1];
         dst[x * 3 + 2] = bgr[0];
      }
   }
   // For 24- and 32-bit images the palette pointer is null.
   setPalette(std::move(palette));
   return true;
}
