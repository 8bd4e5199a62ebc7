/*
 * Lays out and fills GBitmap's single pixel buffer, reads single pixels, derives mip levels and
 * hands the file readers to the resource manager. allocatePixels fixes the level offsets that
 * pixelAddress, getBits and the mip builder all index by. buildMips depends on allocatePixels
 * keeping level 0's bytes when it grows the buffer for mips. Each loader wraps one reader and
 * yields null when that reader fails.
 */
#include "dgl/gBitmap.h"

#include <cstring>

int32_t GBitmap::jpegQuality = 90;

GBitmap::GBitmap(uint32_t width, uint32_t height, bool withMips, uint32_t format)
{
   allocatePixels(width, height, withMips, format);
}

// Copies the buffer and level layout. The palette is held by unique_ptr, so it is copied into a
// palette of its own, and the ResourceInstance base starts fresh.
GBitmap::GBitmap(const GBitmap& other)
   : ResourceInstance(),
     mPixelFormat(other.mPixelFormat),
     mPixels(other.mPixels),
     mWidth(other.mWidth),
     mHeight(other.mHeight),
     mBytesPerPixel(other.mBytesPerPixel),
     mMipCount(other.mMipCount),
     mMipOffsets(other.mMipOffsets)
{
   if (other.mPalette)
      mPalette = std::make_unique<GPalette>(*other.mPalette);
}

// Any code outside this table, known or not, counts as one byte a pixel.
uint32_t GBitmap::bytesPerPixelOf(uint32_t format)
{
   switch (format)
   {
   case FormatRGB: return 3;
   case FormatRGBA: return 4;
   case FormatRGB565:
   case FormatRGB5551: return 2;
   default: return 1;
   }
}

// Example: 5 x 3 halves to 2 x 1 and then 1 x 1, giving 3 levels.
uint32_t GBitmap::mipLevelsFor(uint32_t width, uint32_t height)
{
   uint32_t levels = 1;
   while (width > 1 || height > 1)
   {
      width = std::max(width >> 1, 1u);
      height = std::max(height >> 1, 1u);
      ++levels;
   }
   return levels;
}

bool GBitmap::sizeAllowed(uint32_t width, uint32_t height, uint32_t format)
{
   // The product is taken in 64 bits so it cannot wrap: 16384 x 16384 RGBA is 1 GiB and is refused
   // against the 256 MiB limit.
   if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
      return false;
   return uint64_t(width) * height * bytesPerPixelOf(format) <= kMaxPixelBytes;
}

void GBitmap::allocatePixels(uint32_t width, uint32_t height, bool withMips, uint32_t format)
{
   mPixelFormat = format;
   mWidth = width;
   mHeight = height;
   mBytesPerPixel = bytesPerPixelOf(format);

   // Levels that are not laid out keep kUnallocated as their offset.
   mMipOffsets.fill(kUnallocated);
   mMipOffsets[0] = 0;
   mMipCount = 1;
   uint32_t total = width * height * mBytesPerPixel;
   // Levels are packed back to back: a 4 x 2 RGB image has level 0 at 0 (24 bytes), 2 x 1 at 24 (6
   // bytes) and 1 x 1 at 30, 33 bytes in all. The count stops at kMaxMipLevels.
   if (withMips)
   {
      uint32_t w = width, h = height;
      while ((w > 1 || h > 1) && mMipCount < kMaxMipLevels)
      {
         w = std::max(w >> 1, 1u);
         h = std::max(h >> 1, 1u);
         mMipOffsets[mMipCount++] = total;
         total += w * h * mBytesPerPixel;
      }
   }

   std::vector<uint8_t> fresh(total, 0xFF);
   // Copying the old prefix keeps level 0 intact when only mips are added, since its offset and
   // size do not change; buildMips relies on this.
   size_t keep = std::min(fresh.size(), mPixels.size());
   if (keep)
      std::memcpy(fresh.data(), mPixels.data(), keep);
   mPixels = std::move(fresh);
}

void GBitmap::adoptPixels(uint32_t format, uint32_t width, uint32_t height, std::vector<uint8_t> pixels,
                          uint32_t mipCount, const std::array<uint32_t, kMaxMipLevels>& offsets)
{
   mPixelFormat = format;
   mWidth = width;
   mHeight = height;
   mBytesPerPixel = bytesPerPixelOf(format);
   mPixels = std::move(pixels);
   mMipCount = mipCount;
   mMipOffsets = offsets;
}

uint8_t* GBitmap::pixelAddress(uint32_t x, uint32_t y, uint32_t level)
{
   // Rows are packed with no padding; a row is that level's width times the bytes per pixel.
   return mPixels.data() + mMipOffsets[level] + (y * getWidth(level) + x) * mBytesPerPixel;
}

const uint8_t* GBitmap::pixelAddress(uint32_t x, uint32_t y, uint32_t level) const
{
   return mPixels.data() + mMipOffsets[level] + (y * getWidth(level) + x) * mBytesPerPixel;
}

bool GBitmap::pixelColor(uint32_t x, uint32_t y, GPalette::Color& color) const
{
   if (mPixels.empty() || x >= mWidth || y >= mHeight)
      return false;
   const uint8_t* p = pixelAddress(x, y);
   switch (mPixelFormat)
   {
   case FormatPalettized:
      // The stored byte indexes the palette directly.
      if (!mPalette)
         return false;
      color = mPalette->colors[p[0]];
      return true;
   case FormatIntensity:
   case FormatAlpha:
   case FormatLuminance:
      // One-channel formats repeat their byte in all four channels.
      color = {p[0], p[0], p[0], p[0]};
      return true;
   case FormatRGB:
      color = {p[0], p[1], p[2], 255};
      return true;
   case FormatRGBA:
      color = {p[0], p[1], p[2], p[3]};
      return true;
   case FormatRGB5551:
   {
      // The 5551 colour fields come back as raw 0-31 values, and the low bit gives alpha 0 or 255.
      // RGB565 and unknown codes fall to the default and return false.
      uint16_t v = static_cast<uint16_t>(p[0] | p[1] << 8);
      color = {static_cast<uint8_t>((v >> 11) & 0x1F), static_cast<uint8_t>((v >> 6) & 0x1F),
               static_cast<uint8_t>((v >> 1) & 0x1F), static_cast<uint8_t>((v & 1) ? 255 : 0)};
      return true;
   }
   default:
      return false;
   }
}

// ---- mip levels ----------------------------------------------------------------

namespace
{
uint16_t load16(const uint8_t* p)
{
   return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void store16(uint8_t* p, uint16_t v)
{
   p[0] = static_cast<uint8_t>(v);
   p[1] = static_cast<uint8_t>(v >> 8);
}

/// The 5-bit red, green and blue fields of a 5551 pixel at their shifts.
constexpr int k5551Shifts[3] = {11, 6, 1};
} // namespace

void GBitmap::buildMipLevel(uint32_t level)
{
   uint32_t sw = getWidth(level - 1), sh = getHeight(level - 1);
   uint32_t dw = getWidth(level), dh = getHeight(level);
   uint8_t* dst = getBits(level);
   uint32_t levelBytes = dw * dh * mBytesPerPixel;

   // Palette indices cannot be averaged, so palettized levels are zeroed.
   if (mPixelFormat == FormatPalettized)
   {
      std::memset(dst, 0, levelBytes);
      return;
   }
   // Other one- and two-byte formats keep whatever the level holds, which is 0xFF right after
   // allocatePixels.
   if (mPixelFormat != FormatRGB && mPixelFormat != FormatRGBA && mPixelFormat != FormatRGB5551)
      return;

   // A source one pixel thin averages pairs along its long side only.
   bool pairs = sw == 1 || sh == 1;
   for (uint32_t y = 0; y < dh; ++y)
   {
      for (uint32_t x = 0; x < dw; ++x)
      {
         const uint8_t* s[4];
         if (sw == 1)
         {
            s[0] = pixelAddress(0, 2 * y, level - 1);
            s[1] = pixelAddress(0, std::min(2 * y + 1, sh - 1), level - 1);
         }
         else if (sh == 1)
         {
            s[0] = pixelAddress(2 * x, 0, level - 1);
            s[1] = pixelAddress(std::min(2 * x + 1, sw - 1), 0, level - 1);
         }
         else
         {
            // An odd side drops the source's last row or column: 3 x 3 to 1 x 1 averages only the
            // top-left 2 x 2.
            s[0] = pixelAddress(2 * x, 2 * y, level - 1);
            s[1] = pixelAddress(2 * x + 1, 2 * y, level - 1);
            s[2] = pixelAddress(2 * x, 2 * y + 1, level - 1);
            s[3] = pixelAddress(2 * x + 1, 2 * y + 1, level - 1);
         }
         uint32_t count = pairs ? 2 : 4;
         uint8_t* d = pixelAddress(x, y, level);

         if (mPixelFormat == FormatRGB5551)
         {
            uint16_t out = 0;
            for (int shift : k5551Shifts)
            {
               uint32_t sum = 0;
               for (uint32_t i = 0; i < count; ++i)
                  sum += (load16(s[i]) >> shift) & 0x1F;
               // Adding half the count before shifting rounds to nearest: 10, 11, 11 and 11 sum to
               // 43 and give 11.
               uint32_t avg = pairs ? (sum + 1) >> 1 : (sum + 2) >> 2;
               out = static_cast<uint16_t>(out | avg << shift);
            }
            store16(d, out);
            continue;
         }
         for (uint32_t c = 0; c < mBytesPerPixel; ++c)
         {
            uint32_t sum = 0;
            for (uint32_t i = 0; i < count; ++i)
               sum += s[i][c];
            d[c] = static_cast<uint8_t>(pairs ? (sum + 1) >> 1 : (sum + 2) >> 2);
         }
      }
   }
}

void GBitmap::clearLevelBorder(uint32_t level)
{
   uint32_t w = getWidth(level), h = getHeight(level);
   // Below 3 on a side every pixel lies on the border, so the whole level is zeroed.
   if (w < 3 || h < 3)
   {
      std::memset(getBits(level), 0, w * h * mBytesPerPixel);
      return;
   }
   std::memset(pixelAddress(0, 0, level), 0, w * mBytesPerPixel);
   std::memset(pixelAddress(0, h - 1, level), 0, w * mBytesPerPixel);
   for (uint32_t y = 1; y + 1 < h; ++y)
   {
      std::memset(pixelAddress(0, y, level), 0, mBytesPerPixel);
      std::memset(pixelAddress(w - 1, y, level), 0, mBytesPerPixel);
   }
}

void GBitmap::buildMips(bool clearBorders)
{
   if (mPixels.empty() || mMipCount == 0)
      return;
   // A bitmap without mips first grows its buffer, and allocatePixels keeps level 0 in place.
   if (mMipCount == 1)
      allocatePixels(mWidth, mHeight, true, mPixelFormat);
   // Levels go top down because each is averaged from the one before it; level 0 never has its
   // border cleared.
   for (uint32_t level = 1; level < mMipCount; ++level)
   {
      buildMipLevel(level);
      if (clearBorders)
         clearLevelBorder(level);
   }
}

// ---- resource loaders ----------------------------------------------------------

namespace
{
// Makes one loader per reader from a member-function pointer; a failed read discards the
// half-filled bitmap and yields null.
template <bool (GBitmap::*Read)(Stream&)>
std::unique_ptr<ResourceInstance> loadWith(Stream& stream)
{
   auto bitmap = std::make_unique<GBitmap>();
   if (!((*bitmap).*Read)(stream))
      return nullptr;
   return bitmap;
}
} // namespace

std::unique_ptr<ResourceInstance> GBitmap::loadPNG(Stream& stream)
{
   return loadWith<&GBitmap::readPNG>(stream);
}

std::unique_ptr<ResourceInstance> GBitmap::loadJPEG(Stream& stream)
{
   return loadWith<&GBitmap::readJPEG>(stream);
}

std::unique_ptr<ResourceInstance> GBitmap::loadGIF(Stream& stream)
{
   return loadWith<&GBitmap::readGIF>(stream);
}

std::unique_ptr<ResourceInstance> GBitmap::loadBMP(Stream& stream)
{
   return loadWith<&GBitmap::readBMP>(stream);
}

std::unique_ptr<ResourceInstance> GBitmap::loadBm8(Stream& stream)
{
   return loadWith<&GBitmap::readBm8>(stream);
}

std::unique_ptr<ResourceInstance> GBitmap::loadDbm(Stream& stream)
{
   return loadWith<&GBitmap::readDbm>(stream);
}
