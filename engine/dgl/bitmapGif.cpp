// GIF reading through giflib: the first image of the file, placed on its
// logical screen, with the screen's background index as transparency.
#include <gif_lib.h>

#include <vector>

#include "console/console.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

namespace
{
// giflib's input callback: it never asks the stream for more than it has left, so near the end of
// the file it returns fewer bytes than requested. It returns 0 for a non-positive length or a
// failed read.
int readFromStream(GifFileType* gif, GifByteType* buffer, int length)
{
   auto* stream = static_cast<Stream*>(gif->UserData);
   if (length <= 0)
      return 0;
   uint32_t count = std::min(uint32_t(length), BitmapStreamUtil::remainingBytes(*stream));
   if (count && !stream->readBytes(count, buffer))
      return 0;
   return int(count);
}

// Deleter for the unique_ptr below, so that every return after DGifOpen closes the giflib handle.
// The close error code is discarded.
struct GifCloser
{
   void operator()(GifFileType* gif) const
   {
      int error = 0;
      DGifCloseFile(gif, &error);
   }
};

/// File row i of an interlaced image: rows 0, 8, 16 ... then 4, 12 ...,
/// then 2, 6 ..., then 1, 3 ...
uint32_t interlacedRow(uint32_t i, uint32_t height)
{
   // Example for height 10: pass 0 holds rows 0 and 8, pass 1 holds row 4, pass 2 holds rows 2 and
   // 6, and pass 3 holds rows 1, 3, 5, 7 and 9. File row 3 therefore falls past the first three
   // file rows and lands on screen row 2.
   static constexpr uint32_t kStart[4] = {0, 4, 2, 1};
   static constexpr uint32_t kStep[4] = {8, 8, 4, 2};
   for (int pass = 0; pass < 4; ++pass)
   {
      // The row count of a pass is ceil((height − start) / step), or 0 when the pass starts at or
      // below the bottom of the image.
      uint32_t rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
      if (i < rows)
         return kStart[pass] + i * kStep[pass];
      i -= rows;
   }
   // Reached only when i is at least height.
   return 0;
}
} // namespace

bool GBitmap::readGIF(Stream& stream)
{
   int error = 0;
   // The stream pointer becomes the handle's UserData, which readFromStream reads back.
   std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&stream, readFromStream, &error));
   if (!gif)
   {
      Con::error("GBitmap::readGIF - %s", GifErrorString(error));
      return false;
   }

   // Skips extension records, each one block by block, until the first image descriptor. Hitting
   // the terminator first means the file has no image.
   for (;;)
   {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
      {
         Con::error("GBitmap::readGIF - %s", GifErrorString(gif->Error));
         return false;
      }
      if (record == TERMINATE_RECORD_TYPE)
      {
         Con::error("GBitmap::readGIF - the file holds no image.");
         return false;
      }
      if (record == EXTENSION_RECORD_TYPE)
      {
         int code = 0;
         GifByteType* extension = nullptr;
         if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR)
         {
            Con::error("GBitmap::readGIF - %s", GifErrorString(gif->Error));
            return false;
         }
         // DGifGetExtensionNext sets extension to null after the last block, which ends the loop.
         while (extension)
            if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR)
            {
               Con::error("GBitmap::readGIF - %s", GifErrorString(gif->Error));
               return false;
            }
         continue;
      }
      if (record == IMAGE_DESC_RECORD_TYPE)
         break;
   }

   if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
   {
      Con::error("GBitmap::readGIF - %s", GifErrorString(gif->Error));
      return false;
   }
   // Negative screen and frame fields clamp to 0. A zero frame width or height falls back to the
   // screen's size.
   uint32_t screenWidth = uint32_t(std::max(gif->SWidth, 0));
   uint32_t screenHeight = uint32_t(std::max(gif->SHeight, 0));
   const GifImageDesc& desc = gif->Image;
   uint32_t imageWidth = desc.Width > 0 ? uint32_t(desc.Width) : screenWidth;
   uint32_t imageHeight = desc.Height > 0 ? uint32_t(desc.Height) : screenHeight;
   uint32_t left = uint32_t(std::max(desc.Left, 0));
   uint32_t top = uint32_t(std::max(desc.Top, 0));
   // A background index of 0 keeps the bitmap opaque RGB. Any other index makes the bitmap RGBA,
   // and pixels of that index become fully transparent.
   bool transparent = gif->SBackGroundColor != 0;
   uint32_t format = transparent ? FormatRGBA : FormatRGB;
   // The frame is checked as one byte per pixel because that is the size of the index buffer
   // allocated below.
   if (!sizeAllowed(screenWidth, screenHeight, format) || !sizeAllowed(imageWidth, imageHeight, FormatAlpha))
   {
      Con::error("GBitmap::readGIF - unsupported screen %ux%u or image %ux%u.", screenWidth, screenHeight, imageWidth,
                 imageHeight);
      return false;
   }
   // The frame's local colour map takes precedence over the global one.
   const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
   if (!map || !map->Colors || map->ColorCount <= 0)
   {
      Con::error("GBitmap::readGIF - the image has no colour map.");
      return false;
   }

   std::vector<GifPixelType> indices(size_t(imageWidth) * imageHeight);
   // Reads the whole frame in one call, rows in file order. Interlaced rows are moved to their
   // screen rows in the loop below.
   if (DGifGetLine(gif.get(), indices.data(), int(indices.size())) == GIF_ERROR)
   {
      Con::error("GBitmap::readGIF - %s", GifErrorString(gif->Error));
      return false;
   }

   // Screen pixels outside the frame are not written by this function.
   allocatePixels(screenWidth, screenHeight, false, format);
   uint32_t background = uint32_t(gif->SBackGroundColor);
   for (uint32_t fileRow = 0; fileRow < imageHeight; ++fileRow)
   {
      uint32_t y = top + (desc.Interlace ? interlacedRow(fileRow, imageHeight) : fileRow);
      // A frame may reach past its screen; only the part on the screen shows.
      if (y >= screenHeight)
         continue;
      const GifPixelType* row = &indices[size_t(fileRow) * imageWidth];
      for (uint32_t i = 0; i < imageWidth && left + i < screenWidth; ++i)
      {
         uint32_t index = row[i];
         uint8_t* p = pixelAddress(left + i, y);
         GifColorType c{0, 0, 0};
         // An index past the end of the colour map reads as black.
         if (index < uint32_t(map->ColorCount))
            c = map->Colors[index];
         if (!transparent)
         {
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
         }
         else if (index == background)
            p[0] = p[1] = p[2] = p[3] = 0;
         else
         {
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            p[3] = 255;
         }
      }
   }
   return true;
}
