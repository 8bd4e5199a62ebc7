#pragma once
// Fonts built glyph by glyph, and ".gft" files built byte by byte from the
// documented layout, for the font and text drawing tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "dgl/gFont.h"
#include "dgl/imageBuilders.h"

namespace FontTest
{
struct Glyph
{
   uint8_t code;
   uint32_t width, height;
   int32_t originX, originY, advance;
};

/// Solid glyphs (full coverage) packed into sheets.
inline std::unique_ptr<GFont> buildFont(const std::vector<Glyph>& glyphs, uint32_t height = 8, uint32_t baseline = 6)
{
   auto font = std::make_unique<GFont>();
   for (const Glyph& g : glyphs)
   {
      std::vector<uint8_t> image(size_t(g.width) * g.height, 255);
      font->insertGlyph(g.code, image.data(), g.width, g.width, g.height, g.originX, g.originY, g.advance);
   }
   font->packGlyphs(height, baseline);
   return font;
}

struct GftGlyph
{
   int16_t sheet;
   uint8_t x, y, width, height;
   int8_t originX, originY, advance;
};

/// A cache file: version, bytes per pixel, height, baseline, the glyph
/// records, the sheets as grey PNGs of 256 x sheetHeight, the character map.
inline ImageBuild::Bytes buildGft(const std::vector<GftGlyph>& glyphs, const std::vector<int16_t>& charToGlyph,
                                  uint32_t sheets = 1, uint32_t version = 1, uint32_t sheetHeight = 64)
{
   using namespace ImageBuild;
   Bytes out;
   put32le(out, version);
   put8(out, 1);
   put32le(out, 10); // height
   put32le(out, 8);  // baseline
   put32le(out, uint32_t(glyphs.size()));
   for (const GftGlyph& g : glyphs)
   {
      put16le(out, uint16_t(g.sheet));
      put8(out, g.x);
      put8(out, g.y);
      put8(out, g.width);
      put8(out, g.height);
      put8(out, uint8_t(g.originX));
      put8(out, uint8_t(g.originY));
      put8(out, uint8_t(g.advance));
   }
   put32le(out, sheets);
   for (uint32_t s = 0; s < sheets; ++s)
   {
      Png png;
      png.width = 256;
      png.height = sheetHeight;
      png.colorType = 0;
      png.rows.assign(sheetHeight, std::vector<uint8_t>(256, 255));
      append(out, png.build());
   }
   for (int16_t index : charToGlyph)
      put16le(out, uint16_t(index));
   return out;
}

/// 'A' (3 x 5, advance 7) and a space without image (advance 4).
inline ImageBuild::Bytes fixtureGft()
{
   std::vector<int16_t> map(256, -1);
   map['A'] = 0;
   map[' '] = 1;
   return buildGft({{0, 0, 0, 3, 5, 0, 5, 7}, {0, 0, 0, 0, 0, 0, 0, 4}}, map);
}
} // namespace FontTest
