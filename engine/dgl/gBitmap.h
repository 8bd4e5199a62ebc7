#pragma once
// The engine's in-memory image: one pixel buffer holding level 0 and any
// mip levels back to back, with a palette for palettized images. Loaded by
// the resource manager from PNG, JPEG, GIF, BMP and the engine's own ".bm8"
// and ".dbm" files; written as PNG and JPEG.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/resourceInstance.h"
#include "dgl/gPalette.h"

class Stream;

class GBitmap : public ResourceInstance
{
public:
   enum BitmapFormat : uint32_t
   {
      FormatPalettized = 0,
      FormatIntensity = 1,
      FormatRGB = 2,
      FormatRGBA = 3,
      FormatAlpha = 4,
      FormatRGB565 = 5,
      FormatRGB5551 = 6,
      FormatLuminance = 7,
   };

   /// Levels of a 16384-pixel side halved down to 1.
   static constexpr uint32_t kMaxMipLevels = 15;
   /// Readers refuse images beyond these before allocating anything.
   static constexpr uint32_t kMaxSide = 1u << (kMaxMipLevels - 1);
   static constexpr uint64_t kMaxPixelBytes = 256ull << 20;
   static constexpr uint32_t kUnallocated = 0xFFFFFFFFu;

   /// Quality of the JPEG writer, 0 to 100.
   static int32_t jpegQuality;

   GBitmap() = default;
   GBitmap(uint32_t width, uint32_t height, bool withMips = false, uint32_t format = FormatRGB);
   GBitmap(const GBitmap& other);
   GBitmap& operator=(const GBitmap&) = delete;

   /// Sets format and size, lays out the levels (each half the previous, a
   /// side never below 1, down to 1 x 1 with mips) and fills the buffer with
   /// 0xFF; bytes of an earlier buffer are kept as far as they fit.
   void allocatePixels(uint32_t width, uint32_t height, bool withMips, uint32_t format);

   /// Byte address of a pixel of a level (no bounds check).
   uint8_t* pixelAddress(uint32_t x, uint32_t y, uint32_t level = 0);
   const uint8_t* pixelAddress(uint32_t x, uint32_t y, uint32_t level = 0) const;
   /// The colour of a level-0 pixel; false outside the image, for formats
   /// without a colour reading, and for a palettized image without palette.
   bool pixelColor(uint32_t x, uint32_t y, GPalette::Color& color) const;

   /// Computes every level from the one above by 2 x 2 averaging; with
   /// clearBorders the outer ring of every smaller level becomes zero.
   void buildMips(bool clearBorders = false);

   uint32_t getFormat() const { return mPixelFormat; }
   uint32_t getWidth(uint32_t level = 0) const { return level < 32 ? std::max(mWidth >> level, 1u) : 1u; }
   uint32_t getHeight(uint32_t level = 0) const { return level < 32 ? std::max(mHeight >> level, 1u) : 1u; }
   uint32_t getBytesPerPixel() const { return mBytesPerPixel; }
   uint32_t getNumMipLevels() const { return mMipCount; }
   uint32_t getMipOffset(uint32_t level) const { return level < kMaxMipLevels ? mMipOffsets[level] : kUnallocated; }
   uint32_t getPixelBytes() const { return static_cast<uint32_t>(mPixels.size()); }
   uint8_t* getBits(uint32_t level = 0) { return mPixels.data() + mMipOffsets[level]; }
   const uint8_t* getBits(uint32_t level = 0) const { return mPixels.data() + mMipOffsets[level]; }
   const std::vector<uint8_t>& pixels() const { return mPixels; }

   GPalette* getPalette() const { return mPalette.get(); }
   void setPalette(std::unique_ptr<GPalette> palette) { mPalette = std::move(palette); }

   /// Other codes are held as one byte a pixel but mean nothing: readers
   /// refuse them and no texture can be made of them.
   static bool isKnownFormat(uint32_t format) { return format <= FormatLuminance; }
   static uint32_t bytesPerPixelOf(uint32_t format);
   /// Levels from a size down to 1 x 1.
   static uint32_t mipLevelsFor(uint32_t width, uint32_t height);
   /// Whether readers may allocate an image of this size and format.
   static bool sizeAllowed(uint32_t width, uint32_t height, uint32_t format);

   // ---- readers: false (with the reason on the console) on bad data ---------
   // Each leaves the stream just past the image, so that images stored back
   // to back in one file can be read one after the other.
   bool readPNG(Stream& stream);
   bool readJPEG(Stream& stream);
   bool readGIF(Stream& stream);
   bool readBMP(Stream& stream);
   bool readBm8(Stream& stream);
   bool readDbm(Stream& stream);

   // ---- writers: false for formats and sizes they do not take ---------------
   /// RGB, RGBA and Alpha images of fewer than 4096 rows. compressHard tries
   /// every zlib level, strategy and filter set and keeps the smallest file.
   bool writePNG(Stream& stream, bool compressHard = false) const;
   /// RGB and Alpha images of at most 4095 rows, at jpegQuality.
   bool writeJPEG(Stream& stream) const;

   // ---- resource loaders, one per file extension ----------------------------
   static std::unique_ptr<ResourceInstance> loadPNG(Stream& stream);
   static std::unique_ptr<ResourceInstance> loadJPEG(Stream& stream);
   static std::unique_ptr<ResourceInstance> loadGIF(Stream& stream);
   static std::unique_ptr<ResourceInstance> loadBMP(Stream& stream);
   static std::unique_ptr<ResourceInstance> loadBm8(Stream& stream);
   static std::unique_ptr<ResourceInstance> loadDbm(Stream& stream);

private:
   /// Takes a buffer and level layout read from a file whose sizes were
   /// already checked.
   void adoptPixels(uint32_t format, uint32_t width, uint32_t height, std::vector<uint8_t> pixels,
                    uint32_t mipCount, const std::array<uint32_t, kMaxMipLevels>& offsets);
   void buildMipLevel(uint32_t level);
   void clearLevelBorder(uint32_t level);

   uint32_t mPixelFormat = FormatRGB;
   std::vector<uint8_t> mPixels;
   uint32_t mWidth = 0;
   uint32_t mHeight = 0;
   uint32_t mBytesPerPixel = 0;
   uint32_t mMipCount = 0;
   std::array<uint32_t, kMaxMipLevels> mMipOffsets{kUnallocated};
   std::unique_ptr<GPalette> mPalette;
};
