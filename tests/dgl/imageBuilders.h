#pragma once
// Image files built byte by byte from their published layouts, so that the
// readers are tested against files they did not write: PNG (chunks with
// zlib data and CRCs, Adam7 interlacing), GIF (LZW data in sub-blocks) and
// BMP, plus little-endian helpers for the engine's own formats.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memStream.h"

namespace ImageBuild
{
using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& out, uint32_t v)
{
   out.push_back(static_cast<uint8_t>(v));
}
inline void put16le(Bytes& out, uint32_t v)
{
   put8(out, v);
   put8(out, v >> 8);
}
inline void put32le(Bytes& out, uint32_t v)
{
   put16le(out, v);
   put16le(out, v >> 16);
}
inline void put32be(Bytes& out, uint32_t v)
{
   put8(out, v >> 24);
   put8(out, v >> 16);
   put8(out, v >> 8);
   put8(out, v);
}
inline void append(Bytes& out, const Bytes& more)
{
   out.insert(out.end(), more.begin(), more.end());
}

/// A stream reading a byte vector that outlives it.
struct ByteStream
{
   explicit ByteStream(Bytes& bytes) : stream(static_cast<uint32_t>(bytes.size()), bytes.data(), true, false) {}
   MemStream stream;
};

// ---- PNG ---------------------------------------------------------------------------
struct Png
{
   uint32_t width = 0;
   uint32_t height = 0;
   uint8_t bitDepth = 8;
   uint8_t colorType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
   bool interlaced = false;
   /// Samples of each row, unfiltered, at the bit depth (16-bit big-endian).
   std::vector<Bytes> rows;
   Bytes palette; // PLTE: r g b triples
   Bytes transparency; // tRNS contents, empty for none

   uint32_t bitsPerPixel() const
   {
      static const int channels[] = {1, 0, 3, 1, 2, 0, 4};
      return channels[colorType] * bitDepth;
   }

   static void chunk(Bytes& out, const char* type, const Bytes& data)
   {
      put32be(out, static_cast<uint32_t>(data.size()));
      Bytes body(type, type + 4);
      append(body, data);
      append(out, body);
      put32be(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
   }

   /// Pixel x of a row as its bytes (whole bytes only: bit depth 8 or 16).
   Bytes pixel(const Bytes& row, uint32_t x) const
   {
      uint32_t size = bitsPerPixel() / 8;
      return Bytes(row.begin() + x * size, row.begin() + (x + 1) * size);
   }

   Bytes scanlines() const
   {
      Bytes raw;
      if (!interlaced)
      {
         for (const Bytes& row : rows)
         {
            raw.push_back(0); // filter: none
            append(raw, row);
         }
         return raw;
      }
      // Adam7: seven passes over sub-images, each row with its filter byte.
      static const uint32_t startX[] = {0, 4, 0, 2, 0, 1, 0}, startY[] = {0, 0, 4, 0, 2, 0, 1};
      static const uint32_t stepX[] = {8, 8, 4, 4, 2, 2, 1}, stepY[] = {8, 8, 8, 4, 4, 2, 2};
      for (int pass = 0; pass < 7; ++pass)
      {
         if (startX[pass] >= width)
            continue;
         for (uint32_t y = startY[pass]; y < height; y += stepY[pass])
         {
            raw.push_back(0);
            for (uint32_t x = startX[pass]; x < width; x += stepX[pass])
               append(raw, pixel(rows[y], x));
         }
      }
      return raw;
   }

   Bytes build() const
   {
      Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
      Bytes header;
      put32be(header, width);
      put32be(header, height);
      put8(header, bitDepth);
      put8(header, colorType);
      put8(header, 0);
      put8(header, 0);
      put8(header, interlaced ? 1 : 0);
      chunk(out, "IHDR", header);
      if (!palette.empty())
         chunk(out, "PLTE", palette);
      if (!transparency.empty())
         chunk(out, "tRNS", transparency);
      Bytes raw = scanlines();
      uLongf size = compressBound(static_cast<uLong>(raw.size()));
      Bytes packed(size);
      compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
      packed.resize(size);
      chunk(out, "IDAT", packed);
      chunk(out, "IEND", {});
      return out;
   }
};

// ---- GIF -----------------------------------------------------------------------------
struct GifFrame
{
   uint16_t left = 0;
   uint16_t top = 0;
   uint16_t width = 0;
   uint16_t height = 0;
   bool interlaced = false;
   Bytes localColors; // r g b triples, a power of two count of them, or empty
   /// Colour indices row by row in the order they are stored in the file.
   Bytes indices;
};

struct Gif
{
   uint16_t width = 0;
   uint16_t height = 0;
   uint8_t background = 0;
   Bytes globalColors; // r g b triples, a power of two count of them, or empty
   bool commentFirst = false;
   std::vector<GifFrame> frames;

   static uint8_t tableBits(const Bytes& colors)
   {
      uint32_t count = static_cast<uint32_t>(colors.size() / 3);
      uint8_t bits = 0;
      while ((2u << bits) < count)
         ++bits;
      return bits; // the field holds size - 1 of 2^(size)
   }

   /// LZW with 8-bit roots where every code is a root: a clear code before
   /// the table would grow past 9-bit codes keeps the width fixed.
   static Bytes lzw(const Bytes& indices)
   {
      const uint32_t clear = 256, end = 257;
      Bytes out;
      uint32_t bitBuffer = 0, bitCount = 0;
      auto emit = [&](uint32_t code) {
         bitBuffer |= code << bitCount;
         bitCount += 9;
         while (bitCount >= 8)
         {
            out.push_back(static_cast<uint8_t>(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
         }
      };
      size_t sinceClear = 0;
      emit(clear);
      for (uint8_t index : indices)
      {
         if (sinceClear == 250)
         {
            emit(clear);
            sinceClear = 0;
         }
         emit(index);
         ++sinceClear;
      }
      emit(end);
      if (bitCount)
         out.push_back(static_cast<uint8_t>(bitBuffer));
      return out;
   }

   static void subBlocks(Bytes& out, const Bytes& data)
   {
      for (size_t i = 0; i < data.size(); i += 255)
      {
         size_t n = std::min<size_t>(255, data.size() - i);
         put8(out, static_cast<uint32_t>(n));
         out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
      }
      put8(out, 0);
   }

   Bytes build() const
   {
      Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
      put16le(out, width);
      put16le(out, height);
      uint8_t flags = 0;
      if (!globalColors.empty())
         flags = static_cast<uint8_t>(0x80 | 0x70 | tableBits(globalColors));
      put8(out, flags);
      put8(out, background);
      put8(out, 0);
      append(out, globalColors);
      if (commentFirst)
      {
         put8(out, 0x21);
         put8(out, 0xFE);
         subBlocks(out, Bytes{'h', 'e', 'l', 'l', 'o'});
      }
      for (const GifFrame& f : frames)
      {
         put8(out, 0x2C);
         put16le(out, f.left);
         put16le(out, f.top);
         put16le(out, f.width);
         put16le(out, f.height);
         uint8_t imageFlags = f.interlaced ? 0x40 : 0;
         if (!f.localColors.empty())
            imageFlags = static_cast<uint8_t>(imageFlags | 0x80 | tableBits(f.localColors));
         put8(out, imageFlags);
         append(out, f.localColors);
         put8(out, 8); // LZW minimum code size
         subBlocks(out, lzw(f.indices));
      }
      put8(out, 0x3B);
      return out;
   }
};

// ---- BMP -----------------------------------------------------------------------------
struct Bmp
{
   int32_t width = 0;
   int32_t height = 0;
   uint16_t bitCount = 24;
   uint32_t compression = 0;
   uint32_t colorsUsed = 0;
   /// Palette entries as b g r x quads, written as given.
   Bytes palette;
   /// Rows in file order (bottom row first), unpadded.
   std::vector<Bytes> fileRows;

   Bytes build() const
   {
      Bytes pixels;
      for (const Bytes& row : fileRows)
      {
         append(pixels, row);
         while (pixels.size() % 4)
            pixels.push_back(0xEE); // padding
      }
      uint32_t dataOffset = 14 + 40 + static_cast<uint32_t>(palette.size());
      Bytes out = {'B', 'M'};
      put32le(out, dataOffset + static_cast<uint32_t>(pixels.size()));
      put16le(out, 0);
      put16le(out, 0);
      put32le(out, dataOffset);
      put32le(out, 40);
      put32le(out, static_cast<uint32_t>(width));
      put32le(out, static_cast<uint32_t>(height));
      put16le(out, 1);
      put16le(out, bitCount);
      put32le(out, compression);
      put32le(out, static_cast<uint32_t>(pixels.size()));
      put32le(out, 2835);
      put32le(out, 2835);
      put32le(out, colorsUsed);
      put32le(out, 0);
      append(out, palette);
      append(out, pixels);
      return out;
   }
};
} // namespace ImageBuild
