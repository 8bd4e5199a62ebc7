// Image files through the bitmap readers, one reader per input chosen by its
// first byte (the resource manager picks one by extension the same way).
// A bitmap that reads must hold every pixel of every level it announces.
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "fuzzSupport.h"

namespace
{
using Reader = bool (GBitmap::*)(Stream&);
constexpr Reader kReaders[] = {&GBitmap::readPNG, &GBitmap::readJPEG, &GBitmap::readGIF,
                               &GBitmap::readBMP, &GBitmap::readBm8,  &GBitmap::readDbm};

void checkLevels(const GBitmap& bitmap)
{
   const uint64_t total = bitmap.getPixelBytes();
   for (uint32_t level = 0; level < bitmap.getNumMipLevels(); ++level)
   {
      const uint64_t offset = bitmap.getMipOffset(level);
      const uint64_t bytes =
         uint64_t(bitmap.getWidth(level)) * bitmap.getHeight(level) * bitmap.getBytesPerPixel();
      if (offset > total || bytes > total - offset)
         FuzzSupport::fail("a mip level lies outside the pixel buffer");
   }
   GPalette::Color color;
   bitmap.pixelColor(0, 0, color);
   bitmap.pixelColor(bitmap.getWidth() - 1, bitmap.getHeight() - 1, color);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   if (size < 1)
      return 0;
   const Reader reader = kReaders[data[0] % std::size(kReaders)];
   std::vector<uint8_t> file(data + 1, data + size);
   MemStream stream(static_cast<uint32_t>(file.size()), file.data(), true, false);
   GBitmap bitmap;
   if ((bitmap.*reader)(stream))
      checkLevels(bitmap);
   return 0;
}
