// Image files through the bitmap readers, one reader per input chosen by its
// first byte (the resource manager picks one by extension the same way).
// A bitmap that reads must hold every pixel of every level it announces,
// and image maps cut it into frames in each mode, with cell sizes, counts
// and inset taken from the input's last bytes. GUI skins scan it for their
// pieces, which must all lie inside it.
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "scene2d/fxImageMapDatablock2D.h"
#include "fuzzSupport.h"
#include "gui/guiTypes.h"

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
uint32_t nextPow2(uint32_t v)
{
   uint32_t p = 1;
   while (p < v && p < 0x80000000u)
      p <<= 1;
   return p;
}

void cutIntoFrames(const GBitmap& bitmap, const uint8_t* tail)
{
   const Scene2D::ImageFrameSource source{&bitmap, bitmap.getWidth(), bitmap.getHeight(),
                                          nextPow2(bitmap.getWidth()), nextPow2(bitmap.getHeight())};
   Scene2D::ImageFrameSettings settings;
   // Sizes and counts around the small values where the edge cases live.
   settings.cellWidth = int8_t(tail[0]);
   settings.cellHeight = int8_t(tail[1]);
   settings.cellCountX = int8_t(tail[2]);
   settings.cellCountY = int8_t(tail[3]);
   settings.imageCount = int8_t(tail[4]);
   settings.inset = float(tail[5]) / 16.0f;
   for (int32_t mode : {Scene2D::ImageMapFull, Scene2D::ImageMapKey, Scene2D::ImageMapCell})
   {
      settings.mode = mode;
      const Scene2D::ImageFrameResult result = Scene2D::deriveImageFrames(source, settings);
      if (result.valid == result.frames.empty())
         FuzzSupport::fail("frames and validity disagree");
      if (mode == Scene2D::ImageMapCell && result.frames.size() > size_t(bitmap.getWidth()) * bitmap.getHeight())
         FuzzSupport::fail("more cells than pixels");
   }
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
   {
      checkLevels(bitmap);
      for (const RectI& piece : GuiControlProfile::scanBitmapPieces(bitmap))
         if (!piece.isValidRect() || piece.point.x < 0 || piece.point.y < 0 ||
             uint64_t(piece.point.x) + uint64_t(piece.extent.x) > bitmap.getWidth() ||
             uint64_t(piece.point.y) + uint64_t(piece.extent.y) > bitmap.getHeight())
            FuzzSupport::fail("a skin piece lies outside its bitmap");
      if (size >= 7)
         cutIntoFrames(bitmap, data + size - 6);
   }
   return 0;
}
