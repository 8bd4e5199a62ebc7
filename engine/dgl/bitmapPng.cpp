// PNG reading and writing through libpng. The decoder takes its memory from
// the frame allocator (restored after each load) and reads exactly through
// the end chunk, so that PNG streams stored back to back in one file can be
// read one after the other.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"

namespace
{
constexpr uint32_t kMaxPngRows = 4096;
constexpr uint32_t kCompressHardBufferSize = 4u << 20;

// ---- decoder memory ----------------------------------------------------------
// Each block carries a small header telling whether it came from the frame
// allocator (freed all at once when the load ends) or, once that is full,
// from the heap (freed one by one).
constexpr size_t kBlockHeader = 16;
constexpr uint32_t kFromFrame = 0x46524D45;
constexpr uint32_t kFromHeap = 0x48454150;

png_voidp allocateDecoderMemory(png_structp, png_alloc_size_t size)
{
   if (size > SIZE_MAX - kBlockHeader)
      return nullptr;
   uint8_t* block = nullptr;
   uint32_t origin = kFromFrame;
   if (FrameAllocator::isInitialized())
      block = static_cast<uint8_t*>(FrameAllocator::alloc(size + kBlockHeader));
   if (!block)
   {
      block = static_cast<uint8_t*>(std::malloc(size + kBlockHeader));
      origin = kFromHeap;
   }
   if (!block)
      return nullptr;
   std::memcpy(block, &origin, sizeof(origin));
   return block + kBlockHeader;
}

void freeDecoderMemory(png_structp, png_voidp pointer)
{
   if (!pointer)
      return;
   uint8_t* block = static_cast<uint8_t*>(pointer) - kBlockHeader;
   uint32_t origin = 0;
   std::memcpy(&origin, block, sizeof(origin));
   if (origin == kFromHeap)
      std::free(block);
}

// ---- callbacks -----------------------------------------------------------------
// libpng reports errors by long-jumping back to the decode function; the
// callbacks below hold nothing that needs destroying when that happens.

void readError(png_structp png, png_const_charp message)
{
   Con::error("Error reading PNG file:\n %s", message);
   png_longjmp(png, 1);
}

void writeError(png_structp png, png_const_charp)
{
   png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void readFromStream(png_structp png, png_bytep data, png_size_t length)
{
   auto* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (length > UINT32_MAX || !stream->readBytes(static_cast<uint32_t>(length), data))
      png_error(png, "unexpected end of file");
}

void writeToStream(png_structp png, png_bytep data, png_size_t length)
{
   auto* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (length > UINT32_MAX || !stream->writeBytes(static_cast<uint32_t>(length), data))
      png_error(png, "write failed");
}

void flushStream(png_structp) {}

/// Everything the decode needs that must survive a long jump: kept outside
/// the function that calls setjmp.
struct PngDecode
{
   GBitmap* bitmap = nullptr;
   std::vector<png_bytep> rows;
};

bool decodePng(png_structp png, png_infop info, PngDecode& job)
{
   if (setjmp(png_jmpbuf(png)))
      return false;

   png_set_sig_bytes(png, 8);
   png_set_user_limits(png, GBitmap::kMaxSide, GBitmap::kMaxSide);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
   // A mutated chunk almost never keeps a valid checksum, and the fuzzer
   // cannot learn one: in fuzz builds the decoder takes the data as it is.
   png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
   png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
   png_read_info(png, info);

   png_uint_32 width = 0, height = 0;
   int bitDepth = 0, colorType = 0;
   png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
   if (height > kMaxPngRows)
   {
      Con::error("Error reading PNG file:\n image of %u rows is taller than %u", unsigned(height), kMaxPngRows);
      return false;
   }

   if (bitDepth == 16)
      png_set_strip_16(png);
   bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
   if (transparent)
      png_set_expand(png);

   uint32_t format = GBitmap::FormatRGB;
   switch (colorType)
   {
   case PNG_COLOR_TYPE_GRAY:
      png_set_expand(png);
      format = GBitmap::FormatAlpha;
      // A transparent grey image gains an alpha channel the grey format
      // cannot hold: it loads as RGBA.
      if (transparent)
      {
         png_set_gray_to_rgb(png);
         format = GBitmap::FormatRGBA;
      }
      break;
   case PNG_COLOR_TYPE_RGB:
   case PNG_COLOR_TYPE_PALETTE:
      png_set_expand(png);
      format = transparent ? GBitmap::FormatRGBA : GBitmap::FormatRGB;
      break;
   case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_expand(png);
      png_set_gray_to_rgb(png);
      format = GBitmap::FormatRGBA;
      break;
   case PNG_COLOR_TYPE_RGB_ALPHA:
      format = GBitmap::FormatRGBA;
      break;
   default:
      format = GBitmap::FormatRGB;
      break;
   }
   png_set_interlace_handling(png);
   png_read_update_info(png, info);

   if (!GBitmap::sizeAllowed(width, height, format) ||
       png_get_rowbytes(png, info) != png_size_t(width) * GBitmap::bytesPerPixelOf(format))
   {
      Con::error("Error reading PNG file:\n unsupported image of %ux%u", unsigned(width), unsigned(height));
      return false;
   }

   job.bitmap->allocatePixels(width, height, false, format);
   for (uint32_t y = 0; y < height; ++y)
      job.rows[y] = job.bitmap->pixelAddress(0, y);
   png_read_image(png, job.rows.data());
   png_read_end(png, nullptr);
   return true;
}

struct PngEncode
{
   const GBitmap* bitmap = nullptr;
   Stream* stream = nullptr;
   std::vector<png_bytep> rows;
   int level = 6;
   int strategy = Z_DEFAULT_STRATEGY;
   int filters = PNG_ALL_FILTERS;
};

bool encodePng(png_structp png, png_infop info, PngEncode& job)
{
   if (setjmp(png_jmpbuf(png)))
      return false;

   const GBitmap& bitmap = *job.bitmap;
   int colorType = PNG_COLOR_TYPE_RGB;
   if (bitmap.getFormat() == GBitmap::FormatRGBA)
      colorType = PNG_COLOR_TYPE_RGB_ALPHA;
   else if (bitmap.getFormat() == GBitmap::FormatAlpha)
      colorType = PNG_COLOR_TYPE_GRAY;

   png_set_write_fn(png, job.stream, writeToStream, flushStream);
   png_set_compression_level(png, job.level);
   png_set_compression_strategy(png, job.strategy);
   png_set_compression_window_bits(png, 15);
   png_set_filter(png, PNG_FILTER_TYPE_BASE, job.filters);
   png_set_IHDR(png, info, bitmap.getWidth(), bitmap.getHeight(), 8, colorType, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   png_write_image(png, job.rows.data());
   png_write_end(png, nullptr);
   return true;
}

bool writePngWith(const GBitmap& bitmap, Stream& stream, int level, int strategy, int filters)
{
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writeError, ignoreWarning);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_write_struct(&png, nullptr);
      return false;
   }
   PngEncode job;
   job.bitmap = &bitmap;
   job.stream = &stream;
   job.level = level;
   job.strategy = strategy;
   job.filters = filters;
   job.rows.resize(bitmap.getHeight());
   for (uint32_t y = 0; y < bitmap.getHeight(); ++y)
      job.rows[y] = const_cast<png_bytep>(bitmap.pixelAddress(0, y));
   bool ok = encodePng(png, info, job);
   png_destroy_write_struct(&png, &info);
   return ok;
}
} // namespace

bool GBitmap::readPNG(Stream& stream)
{
   png_byte signature[8];
   if (!stream.readBytes(sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0)
   {
      Con::error("Error reading PNG file:\n not a PNG file");
      return false;
   }

   // Whatever the decoder took from the frame allocator is given back here.
   FrameAllocatorMarker scratch;
   png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, readError, ignoreWarning, nullptr,
                                              allocateDecoderMemory, freeDecoderMemory);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_read_struct(&png, nullptr, nullptr);
      return false;
   }
   png_set_read_fn(png, &stream, readFromStream);

   PngDecode job;
   job.bitmap = this;
   job.rows.resize(kMaxPngRows);
   bool ok = decodePng(png, info, job);
   png_destroy_read_struct(&png, &info, nullptr);
   return ok;
}

bool GBitmap::writePNG(Stream& stream, bool compressHard) const
{
   uint32_t format = getFormat();
   if ((format != FormatRGB && format != FormatRGBA && format != FormatAlpha) || getPixelBytes() == 0 ||
       getHeight() >= kMaxPngRows)
      return false;
   if (!compressHard)
      return writePngWith(*this, stream, 6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS);

   static constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED};
   static constexpr int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                      PNG_FILTER_PAETH, PNG_ALL_FILTERS};
   std::vector<uint8_t> trial(kCompressHardBufferSize);
   std::vector<uint8_t> best;
   bool found = false;
   for (int level = 0; level <= 9; ++level)
      for (int strategy : kStrategies)
         for (int filters : kFilters)
         {
            MemStream memory(kCompressHardBufferSize, trial.data(), false, true);
            if (!writePngWith(*this, memory, level, strategy, filters))
               continue;
            uint32_t size = memory.getPosition();
            if (!found || size < best.size())
            {
               best.assign(trial.begin(), trial.begin() + size);
               found = true;
            }
         }
   // An image that compresses to more than the trial buffer is written the
   // ordinary way rather than not at all.
   if (!found)
      return writePngWith(*this, stream, 6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS);
   return stream.writeBytes(static_cast<uint32_t>(best.size()), best.data());
}
