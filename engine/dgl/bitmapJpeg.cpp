// JPEG reading and writing through libjpeg, with source and destination
// managers over the engine's streams; and the png2jpg conversion tool.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"
#include "platform/video.h"

namespace
{
// Buffer size in bytes for both the stream source and the stream destination.
constexpr uint32_t kBufferSize = 4096;
// writeJPEG refuses bitmaps taller than this.
constexpr uint32_t kMaxJpegWriteRows = 4095;
// The quality png2jpg uses for the alpha image, whatever quality was asked for.
constexpr int kAlphaJpegQuality = 60;

// libjpeg reports fatal errors by calling error_exit, which must not
// return: it long-jumps back to the function that started the work.
struct ErrorManager
{
   // This must be the first member: libjpeg hands back a jpeg_error_mgr pointer, and errorExit
   // casts it to ErrorManager.
   jpeg_error_mgr base;
   jmp_buf jump;
   // When false (writing), errorExit jumps without logging anything.
   bool reading = true;
};

// Logs libjpeg's formatted message when reading, then jumps to the most recent setjmp on this
// buffer. That is the one in decodeJpeg or encodeJpeg once those run, otherwise the one in
// readJPEG or writeJPEG.
void errorExit(j_common_ptr info)
{
   auto* errors = reinterpret_cast<ErrorManager*>(info->err);
   char message[JMSG_LENGTH_MAX];
   (*info->err->format_message)(info, message);
   if (errors->reading)
      Con::error("Error reading JPEG file:\n %s", message);
   std::longjmp(errors->jump, 1);
}

// Corrupt-data warnings are survivable; the image loads as far as it goes.
void ignoreMessage(j_common_ptr, int) {}

// ---- source manager over a stream -------------------------------------------------
struct StreamSource
{
   // First member for the same reason as in ErrorManager: libjpeg's src pointer is cast back to
   // StreamSource.
   jpeg_source_mgr base;
   Stream* stream;
   JOCTET buffer[kBufferSize];
};

void initSource(j_decompress_ptr) {}

// Refills the buffer with up to 4096 bytes and always returns TRUE, so the decoder never suspends
// waiting for data.
boolean fillInputBuffer(j_decompress_ptr info)
{
   auto* source = reinterpret_cast<StreamSource*>(info->src);
   uint32_t count = std::min(kBufferSize, BitmapStreamUtil::remainingBytes(*source->stream));
   if (count == 0 || !source->stream->readBytes(count, source->buffer))
   {
      // A file cut short ends in a made-up end marker, the way libjpeg's own
      // file source does it.
      WARNMS(info, JWRN_JPEG_EOF);
      source->buffer[0] = 0xFF;
      source->buffer[1] = JPEG_EOI;
      count = 2;
   }
   source->base.next_input_byte = source->buffer;
   source->base.bytes_in_buffer = count;
   return TRUE;
}

// Skips across buffer refills. Example: asked to skip 5000 with 100 bytes buffered, it drops the
// 100, refills 4096 and drops them (804 left), refills, then advances 804 bytes into the new
// buffer.
void skipInputData(j_decompress_ptr info, long count)
{
   auto* source = reinterpret_cast<StreamSource*>(info->src);
   while (count > long(source->base.bytes_in_buffer))
   {
      count -= long(source->base.bytes_in_buffer);
      fillInputBuffer(info);
   }
   if (count > 0)
   {
      source->base.next_input_byte += count;
      source->base.bytes_in_buffer -= size_t(count);
   }
}

void termSource(j_decompress_ptr) {}

// ---- destination manager over a stream ----------------------------------------------
struct StreamDestination
{
   jpeg_destination_mgr base;
   Stream* stream;
   JOCTET buffer[kBufferSize];
};

// Called when compression starts; it offers libjpeg the whole empty buffer.
void initDestination(j_compress_ptr info)
{
   auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
   destination->base.next_output_byte = destination->buffer;
   destination->base.free_in_buffer = kBufferSize;
}

// libjpeg calls this only when the buffer is full, so all 4096 bytes are written whatever
// free_in_buffer says.
boolean emptyOutputBuffer(j_compress_ptr info)
{
   auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
   if (!destination->stream->writeBytes(kBufferSize, destination->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
   destination->base.next_output_byte = destination->buffer;
   destination->base.free_in_buffer = kBufferSize;
   return TRUE;
}

// Flushes the last, partly filled buffer: 4096 minus the free space. With 96 bytes free, 4000 are
// written.
void termDestination(j_compress_ptr info)
{
   auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
   uint32_t count = kBufferSize - static_cast<uint32_t>(destination->base.free_in_buffer);
   if (count && !destination->stream->writeBytes(count, destination->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
}

/// Everything that must survive a long jump lives in the caller's frame.
struct JpegDecode
{
   jpeg_decompress_struct info;
   ErrorManager errors;
   StreamSource source;
   // Destination of the decoded rows.
   GBitmap* bitmap;
};

// A second setjmp, so that a jump during decoding lands in this still-live frame. The function
// then returns false to readJPEG, which destroys the decompressor.
bool decodeJpeg(JpegDecode& job)
{
   jpeg_decompress_struct& info = job.info;
   if (setjmp(job.errors.jump))
      return false;

   jpeg_read_header(&info, TRUE);
   uint32_t format;
   // With libjpeg's default output colour space, greyscale files decode as greyscale and YCbCr
   // files as RGB. Other spaces, such as CMYK, are rejected.
   if (info.out_color_space == JCS_GRAYSCALE)
      format = GBitmap::FormatAlpha;
   else if (info.out_color_space == JCS_RGB)
      format = GBitmap::FormatRGB;
   else
   {
      Con::error("Error reading JPEG file:\n unsupported colour space %d", int(info.out_color_space));
      return false;
   }
   // The size is checked before jpeg_start_decompress allocates anything for the image.
   if (!GBitmap::sizeAllowed(info.image_width, info.image_height, format))
   {
      Con::error("Error reading JPEG file:\n unsupported image of %ux%u", unsigned(info.image_width),
                 unsigned(info.image_height));
      return false;
   }
   jpeg_start_decompress(&info);
   // Rows are decoded straight into the bitmap's memory, so the decoder's components and
   // dimensions must match the bitmap's layout exactly.
   if (info.output_components != int(GBitmap::bytesPerPixelOf(format)) || info.output_width != info.image_width ||
       info.output_height != info.image_height)
   {
      Con::error("Error reading JPEG file:\n unexpected decoder output");
      return false;
   }

   job.bitmap->allocatePixels(info.output_width, info.output_height, false, format);
   // One scanline per call, written into the bitmap row at output_scanline.
   while (info.output_scanline < info.output_height)
   {
      JSAMPROW row = job.bitmap->pixelAddress(0, info.output_scanline);
      jpeg_read_scanlines(&info, &row, 1);
   }
   jpeg_finish_decompress(&info);
   return true;
}

struct JpegEncode
{
   jpeg_compress_struct info;
   ErrorManager errors;
   StreamDestination destination;
   const GBitmap* bitmap;
};

bool encodeJpeg(JpegEncode& job)
{
   jpeg_compress_struct& info = job.info;
   if (setjmp(job.errors.jump))
      return false;

   const GBitmap& bitmap = *job.bitmap;
   info.image_width = bitmap.getWidth();
   info.image_height = bitmap.getHeight();
   // One component for FormatAlpha (greyscale) and three for RGB, matching the colour space chosen
   // on the next line.
   info.input_components = int(bitmap.getBytesPerPixel());
   info.in_color_space = bitmap.getFormat() == GBitmap::FormatAlpha ? JCS_GRAYSCALE : JCS_RGB;
   jpeg_set_defaults(&info);
   // The quality comes from the static GBitmap::jpegQuality, which png2jpg sets. FALSE leaves the
   // quantisation tables unforced to baseline.
   jpeg_set_quality(&info, GBitmap::jpegQuality, FALSE);
   jpeg_start_compress(&info, TRUE);
   while (info.next_scanline < info.image_height)
   {
      // libjpeg's row type is non-const, but the compressor only reads the row.
      JSAMPROW row = const_cast<JSAMPROW>(bitmap.pixelAddress(0, info.next_scanline));
      jpeg_write_scanlines(&info, &row, 1);
   }
   jpeg_finish_compress(&info);
   return true;
}
} // namespace

bool GBitmap::readJPEG(Stream& stream)
{
   // Value-initialisation zeroes all of libjpeg's structs before use.
   JpegDecode job{};
   job.bitmap = this;
   job.info.err = jpeg_std_error(&job.errors.base);
   job.errors.base.error_exit = errorExit;
   job.errors.base.emit_message = ignoreMessage;
   job.errors.reading = true;
   // This setjmp catches errors from jpeg_create_decompress, before decodeJpeg installs its own.
   if (setjmp(job.errors.jump))
      return false;
   jpeg_create_decompress(&job.info);

   job.source.stream = &stream;
   job.source.base.init_source = initSource;
   job.source.base.fill_input_buffer = fillInputBuffer;
   job.source.base.skip_input_data = skipInputData;
   job.source.base.resync_to_restart = jpeg_resync_to_restart;
   job.source.base.term_source = termSource;
   // An empty buffer makes libjpeg's first read call fillInputBuffer.
   job.source.base.bytes_in_buffer = 0;
   job.source.base.next_input_byte = nullptr;
   job.info.src = &job.source.base;

   bool ok = decodeJpeg(job);
   jpeg_destroy_decompress(&job.info);
   return ok;
}

bool GBitmap::writeJPEG(Stream& stream) const
{
   uint32_t format = getFormat();
   // Only RGB and greyscale bitmaps with pixels, at most 4095 rows tall, are written. Anything
   // else returns false without touching the stream.
   if ((format != FormatRGB && format != FormatAlpha) || getPixelBytes() == 0 || getHeight() > kMaxJpegWriteRows)
      return false;

   JpegEncode job{};
   job.bitmap = this;
   job.info.err = jpeg_std_error(&job.errors.base);
   job.errors.base.error_exit = errorExit;
   job.errors.base.emit_message = ignoreMessage;
   job.errors.reading = false;
   if (setjmp(job.errors.jump))
      return false;
   jpeg_create_compress(&job.info);

   job.destination.stream = &stream;
   job.destination.base.init_destination = initDestination;
   job.destination.base.empty_output_buffer = emptyOutputBuffer;
   job.destination.base.term_destination = termDestination;
   job.info.dest = &job.destination.base;

   bool ok = encodeJpeg(job);
   jpeg_destroy_compress(&job.info);
   return ok;
}

// ---- console functions ---------------------------------------------------------------

namespace
{
bool writeJpegFile(const GBitmap& bitmap, const std::string& path)
{
   FileStream out;
   // The file is opened through the resource manager; if there is none, the write fails.
   if (!ResourceManager::get() || !ResourceManager::get()->openFileForWrite(out, path))
   {
      Con::print("Error: unable to open file: %s for writing\n", path.c_str());
      return false;
   }
   return bitmap.writeJPEG(out);
}
} // namespace

// png2jpg(pngFile [, quality]): writes file.jpg, and file.alpha.jpg for the alpha channel
EngineFunction(png2jpg, int32_t, 1, 2)
{
   // Quality comes from the optional second argument, default 90. It stays in the static
   // GBitmap::jpegQuality after the call.
   GBitmap::jpegQuality = args.getInt(1, 90);
   const char* source = args.text(0);
   Con::print("Converting file: %s", source);

   // The first ".png" of the name, or its end, becomes ".jpg" and ".alpha.jpg".
   std::string name = source;
   // Example: "art/tree.png.bak" gives cut 8 and rest 12, so the outputs are "art/tree.jpg.bak"
   // and "art/tree.alpha.jpg.bak". A name without ".png", such as "tree", gives "tree.jpg".
   size_t cut = name.find(".png");
   size_t rest = cut == std::string::npos ? name.size() : cut + 4;
   if (cut == std::string::npos)
      cut = name.size();
   std::string rgbName = name.substr(0, cut) + ".jpg" + name.substr(rest);
   std::string alphaName = name.substr(0, cut) + ".alpha.jpg" + name.substr(rest);

   FileStream in;
   if (!in.open(source, FileStream::ModeRead))
   {
      Con::print("Error: unable to open file: %s for reading\n", source);
      return -1;
   }
   GBitmap image;
   if (!image.readPNG(in))
   {
      Con::print("Error: unable to read %s as a .PNG\n", source);
      return -1;
   }
   in.close();
   // Greyscale and palettized results of readPNG are refused.
   if (image.getFormat() != GBitmap::FormatRGB && image.getFormat() != GBitmap::FormatRGBA)
   {
      Con::print("Error: %s is not a 24 or 32-bit .PNG\n", source);
      return -1;
   }

   const GBitmap* rgb = &image;
   GBitmap rgbPart, alphaPart;
   // An RGBA image is split into two bitmaps: bytes 0–2 of each pixel go to the RGB part and byte
   // 3 to the one-byte alpha part.
   bool withAlpha = image.getFormat() == GBitmap::FormatRGBA;
   if (withAlpha)
   {
      uint32_t w = image.getWidth(), h = image.getHeight();
      Con::print("texture: width=%i, height=%i\n", int(w), int(h));
      rgbPart.allocatePixels(w, h, false, GBitmap::FormatRGB);
      alphaPart.allocatePixels(w, h, false, GBitmap::FormatAlpha);
      for (uint32_t y = 0; y < h; ++y)
         for (uint32_t x = 0; x < w; ++x)
         {
            const uint8_t* p = image.pixelAddress(x, y);
            std::memcpy(rgbPart.pixelAddress(x, y), p, 3);
            *alphaPart.pixelAddress(x, y) = p[3];
         }
      rgb = &rgbPart;
   }

   if (!writeJpegFile(*rgb, rgbName))
   {
      Con::print("Error: couldn't write RGB as a jpg\n");
      return -1;
   }
   if (withAlpha)
   {
      // Left at 60 after the call, for later JPEG writes.
      GBitmap::jpegQuality = kAlphaJpegQuality;
      if (!writeJpegFile(alphaPart, alphaName))
      {
         Con::print("Error: couldn't write alpha as a jpg\n");
         return -1;
      }
   }
   return 0;
}

namespace
{
// Decodes a JPEG file into a Video::Picture. rgb is false for greyscale, one byte per pixel.
bool readPicture(const char* path, Video::Picture& picture)
{
   FileStream file;
   GBitmap bitmap;
   if (!file.open(path, FileStream::ModeRead) || !bitmap.readJPEG(file))
      return false;
   picture.width = bitmap.getWidth();
   picture.height = bitmap.getHeight();
   picture.rgb = bitmap.getFormat() == GBitmap::FormatRGB;
   const uint8_t* bits = bitmap.getBits();
   // Copies width × height × bytes-per-pixel bytes, starting at the bitmap's bits.
   picture.pixels.assign(bits, bits + size_t(picture.width) * picture.height * bitmap.getBytesPerPixel());
   return true;
}

// The display device paints the loading picture before anything else of the
// graphics layer runs; installed here, before main, so that every program
// linking the engine has it.
const bool gPictureReaderInstalled = (Video::setPictureReader(&readPicture), true);
} // namespace
