/*
 * Builds, caches and measures bitmap fonts. A font is built by calling insertGlyph for each
 * character code, from the platform rasteriser's callback in acquire, and then packGlyphs once.
 * packGlyphs places the glyph images on 256-wide sheets and turns each sheet into a texture named
 * from a process-wide counter. acquire first asks the resource manager for the cache file,
 * rasterises and writes the cache when it is missing, and falls back to Arial for a face the
 * platform cannot rasterise. readCache checks a whole cache file before it replaces any state, and
 * the measuring methods use only advances and widths reached through the character map.
 */
#include "dgl/gFont.h"

#include <algorithm>
#include <cctype>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/strConvert.h"
#include "platform/platformAssert.h"
#include "platform/platformFont.h"

namespace
{
// Shared by every font and never reset, so sheet texture names do not repeat within a run.
uint32_t sSheetCounter = 0;

// An ASCII case-insensitive comparison, so "arial" and "ARIAL" both count as Arial.
bool sameFace(std::string_view a, std::string_view b)
{
   return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
          });
}
} // namespace

GFont::GFont()
{
   // -1 marks a code with no glyph; isValidChar tests for >= 0.
   mCharToGlyph.fill(-1);
}

uint32_t GFont::sheetsMade()
{
   return sSheetCounter;
}

void GFont::addSheet(std::unique_ptr<GBitmap> bitmap)
{
   std::string name = StrConvert::formatString("font_%u", sSheetCounter++);
   TextureHandle sheet(name, std::move(bitmap), false);
   // With nearest filtering, sampling a glyph does not mix in pixels of its neighbours on the
   // sheet.
   sheet.setFilterNearest();
   mSheets.push_back(std::move(sheet));
}

// ---- building ---------------------------------------------------------------------------

void GFont::insertGlyph(uint8_t code, const uint8_t* source, uint32_t stride, uint32_t width, uint32_t height,
                        int32_t originX, int32_t originY, int32_t advance)
{
   GlyphInfo glyph;
   // The record's fields are 8 bits wide, so values are clamped: a width of 300 is stored as 255
   // and an originX of -200 as -128. Only the clamped area of the source is copied.
   glyph.width = uint8_t(std::min(width, 255u));
   glyph.height = uint8_t(std::min(height, 255u));
   glyph.originX = int8_t(std::clamp(originX, -128, 127));
   glyph.originY = int8_t(std::clamp(originY, -128, 127));
   glyph.advance = int8_t(std::clamp(advance, -128, 127));
   // stride is the source's row pitch in bytes; rowBytes is the packed row length kept in image.
   size_t rowBytes = size_t(glyph.width) * mBytesPerPixel;
   glyph.image.resize(rowBytes * glyph.height);
   // A null source leaves the image zero-filled, because resize value-initialises.
   if (source)
      for (uint32_t y = 0; y < glyph.height; ++y)
         std::copy_n(source + size_t(y) * stride, rowBytes, glyph.image.data() + y * rowBytes);
   mGlyphs.push_back(std::move(glyph));
   // Inserting a code again points the map at the new glyph; the earlier record stays in mGlyphs.
   mCharToGlyph[code] = int16_t(mGlyphs.size() - 1);
}

void GFont::packGlyphs(uint32_t fontHeight, uint32_t baseline)
{
   mFontHeight = fontHeight;
   mBaseline = baseline;

   // Pointers into mGlyphs stay valid because nothing is added to it while packing.
   std::vector<GlyphInfo*> order;
   for (GlyphInfo& g : mGlyphs)
      order.push_back(&g);
   // Shelf packing, tallest first. The stable sort keeps insertion order among glyphs of equal
   // height.
   std::stable_sort(order.begin(), order.end(), [](const GlyphInfo* a, const GlyphInfo* b) { return a->height > b->height; });

   uint32_t x = 0, y = 0, lineHeight = 0, finished = 0;
   for (GlyphInfo* g : order)
   {
      // When a glyph does not fit the rest of the row, a new shelf starts below the tallest glyph
      // of the current one.
      if (x + g->width > kSheetWidth)
      {
         y += lineHeight;
         x = 0;
         lineHeight = 0;
      }
      // When a shelf would pass the sheet bottom, packing moves to a new sheet at 0, 0. With
      // 20-pixel glyphs, a shelf at y 240 would reach 260, so the glyph goes to the next sheet.
      if (y + g->height > kSheetHeight)
      {
         ++finished;
         x = y = lineHeight = 0;
      }
      lineHeight = std::max(lineHeight, uint32_t(g->height));
      g->sheetIndex = int16_t(finished);
      g->sheetX = uint8_t(x);
      g->sheetY = uint8_t(y);
      x += g->width;
   }
   uint32_t used = y + lineHeight;
   // Only the last sheet is shortened, rounded up to 64, 128 or 256 rows; 70 used rows give 128.
   uint32_t lastHeight = used < 64 ? 64 : used < 128 ? 128 : 256;

   uint32_t format = mBytesPerPixel == 1 ? GBitmap::FormatAlpha : GBitmap::FormatRGBA;
   std::vector<std::unique_ptr<GBitmap>> sheets;
   for (uint32_t i = 0; i <= finished; ++i)
   {
      auto sheet = std::make_unique<GBitmap>(kSheetWidth, i == finished ? lastHeight : kSheetHeight, false, format);
      // Zero fill makes the space between glyphs empty.
      std::fill_n(sheet->getBits(), sheet->getPixelBytes(), uint8_t(0));
      sheets.push_back(std::move(sheet));
   }
   // Each pixel copies the smaller of the glyph and sheet byte counts, so neither buffer is
   // overrun by a pixel-size mismatch.
   uint32_t sheetBpp = sheets.front()->getBytesPerPixel();
   for (GlyphInfo& g : mGlyphs)
   {
      GBitmap& sheet = *sheets[size_t(g.sheetIndex)];
      for (uint32_t row = 0; row < g.height; ++row)
         for (uint32_t col = 0; col < g.width; ++col)
            std::copy_n(g.image.data() + (size_t(row) * g.width + col) * mBytesPerPixel,
                        std::min<uint32_t>(mBytesPerPixel, sheetBpp), sheet.pixelAddress(g.sheetX + col, g.sheetY + row));
      // The pixels now live only in the sheets, so writeCache reads them back from the sheet
      // textures.
      g.image.clear();
      g.image.shrink_to_fit();
   }
   // Any previous sheets are released before the new ones are named.
   mSheets.clear();
   for (auto& sheet : sheets)
      addSheet(std::move(sheet));
}

// ---- the cache file -----------------------------------------------------------------------

bool GFont::readCache(Stream& stream)
{
   uint32_t version = 0;
   // Any other version rejects the file.
   if (!stream.read(&version) || version != kFileVersion)
      return false;
   uint8_t bytesPerPixel = 0;
   uint32_t fontHeight = 0, baseline = 0, glyphCount = 0;
   if (!stream.read(&bytesPerPixel) || !stream.read(&fontHeight) || !stream.read(&baseline) ||
       !stream.read(&glyphCount))
      return false;
   if (bytesPerPixel != 1 && bytesPerPixel != 4)
   {
      Con::warn("GFont: unsupported %u bytes per pixel in a font cache file", unsigned(bytesPerPixel));
      return false;
   }
   // Every glyph index must fit the signed 16-bit character map.
   if (glyphCount > 0x7FFF)
   {
      Con::warn("GFont: %u glyphs in a font cache file", glyphCount);
      return false;
   }
   std::vector<GlyphInfo> glyphs(glyphCount);
   for (GlyphInfo& g : glyphs)
   {
      // The field order must match writeCache exactly.
      if (!stream.read(&g.sheetIndex) || !stream.read(&g.sheetX) || !stream.read(&g.sheetY) ||
          !stream.read(&g.width) || !stream.read(&g.height) || !stream.read(&g.originX) ||
          !stream.read(&g.originY) || !stream.read(&g.advance))
         return false;
   }
   uint32_t sheetCount = 0;
   if (!stream.read(&sheetCount))
      return false;
   // Also bounds how many sheets are read and allocated.
   if (sheetCount > 0x7FFF)
   {
      Con::warn("GFont: %u sheets in a font cache file", sheetCount);
      return false;
   }
   std::vector<std::unique_ptr<GBitmap>> sheets;
   for (uint32_t i = 0; i < sheetCount; ++i)
   {
      auto sheet = std::make_unique<GBitmap>();
      if (!sheet->readPNG(stream))
         return false;
      sheets.push_back(std::move(sheet));
   }
   std::array<int16_t, 256> charToGlyph{};
   for (int16_t& index : charToGlyph)
      if (!stream.read(&index))
         return false;
   // StatusEnd is accepted because the character map may end exactly at the end of the file.
   if (stream.getStatus() != Stream::StatusOk && stream.getStatus() != Stream::StatusEnd)
      return false;

   // A glyph must lie inside its sheet and every code must name a glyph, so
   // that drawing and measuring never index outside what was read.
   for (const GlyphInfo& g : glyphs)
   {
      // An empty glyph draws nothing, so its sheet position is not checked.
      if (g.width == 0 || g.height == 0)
         continue;
      if (g.sheetIndex < 0 || uint32_t(g.sheetIndex) >= sheetCount ||
          uint32_t(g.sheetX) + g.width > sheets[size_t(g.sheetIndex)]->getWidth() ||
          uint32_t(g.sheetY) + g.height > sheets[size_t(g.sheetIndex)]->getHeight())
      {
         Con::warn("GFont: a glyph lies outside the sheets of a font cache file");
         return false;
      }
   }
   // -1 is allowed and means no glyph; anything else must index a read glyph.
   for (int16_t index : charToGlyph)
      if (index < -1 || (index >= 0 && uint32_t(index) >= glyphCount))
      {
         Con::warn("GFont: a character names a missing glyph in a font cache file");
         return false;
      }

   // State is replaced only after every check has passed, so a rejected file leaves the font
   // unchanged.
   mBytesPerPixel = bytesPerPixel;
   mFontHeight = fontHeight;
   mBaseline = baseline;
   mGlyphs = std::move(glyphs);
   mCharToGlyph = charToGlyph;
   mSheets.clear();
   for (auto& sheet : sheets)
      addSheet(std::move(sheet));
   return true;
}

bool GFont::writeCache(Stream& stream) const
{
   // The layout mirrors readCache. Single writes are not checked, but the final stream status
   // covers them.
   stream.write(kFileVersion);
   stream.write(mBytesPerPixel);
   stream.write(mFontHeight);
   stream.write(mBaseline);
   stream.write(uint32_t(mGlyphs.size()));
   for (const GlyphInfo& g : mGlyphs)
   {
      stream.write(g.sheetIndex);
      stream.write(g.sheetX);
      stream.write(g.sheetY);
      stream.write(g.width);
      stream.write(g.height);
      stream.write(g.originX);
      stream.write(g.originY);
      stream.write(g.advance);
   }
   stream.write(uint32_t(mSheets.size()));
   for (const TextureHandle& sheet : mSheets)
   {
      // A sheet whose texture kept no bitmap makes the whole write fail.
      const GBitmap* bitmap = sheet.getBitmap();
      if (!bitmap || !bitmap->writePNG(stream, false))
         return false;
   }
   for (int16_t index : mCharToGlyph)
      stream.write(index);
   return stream.getStatus() == Stream::StatusOk;
}

std::unique_ptr<ResourceInstance> GFont::loadCache(Stream& stream)
{
   auto font = std::make_unique<GFont>();
   if (!font->readCache(stream))
      return nullptr;
   return font;
}

// ---- obtaining fonts ------------------------------------------------------------------------

std::string GFont::cachePath(std::string_view cacheDirectory, std::string_view faceName, uint32_t size)
{
   // The face comes from scripts and profiles: it names a file, never a folder.
   std::string face(faceName);
   // Separators, colons and control characters become underscores, and so does a leading dot:
   // "../x" becomes ".._x" and then "_._x".
   for (char& c : face)
      if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32)
         c = '_';
   if (!face.empty() && face.front() == '.')
      face.front() = '_';
   std::string path = cacheDirectory.empty()
                         ? StrConvert::formatString("%s_%u.gft", face.c_str(), size)
                         : StrConvert::formatString("%s/%s_%u.gft", std::string(cacheDirectory).c_str(), face.c_str(), size);
   // The path is cut to at most 255 characters.
   if (path.size() > 255)
      path.resize(255);
   return path;
}

ResourceHandle<GFont> GFont::acquire(std::string_view faceName, uint32_t size, std::string_view cacheDirectory)
{
   // No face can be drawn at these sizes (a glyph is at most 255 pixels):
   // refusing here keeps a script's bad size from ending the program through
   // the "Arial must exist" check below.
   if (size == 0 || size > kMaxSize)
      return {};
   // The same path is the cache file name and the resource manager's key.
   std::string path = cachePath(cacheDirectory, faceName, size);
   ResourceManager* rm = ResourceManager::get();
   if (!rm)
      return {};
   {
      // A resource already known under the path is returned without rasterising.
      ResourceHandle<GFont> cached(rm, path);
      if (cached)
         return cached;
   }

   auto font = std::make_unique<GFont>();
   // An empty result means the platform could not rasterise the face; otherwise it is the ascent,
   // used as the baseline.
   const std::optional<uint32_t> ascent =
      platformRasterizeFont(faceName, size, [&font](uint8_t code, const RasterGlyph& g) {
         font->insertGlyph(code, g.coverage, g.pitch, g.width, g.rows, g.left, g.top, g.advance);
      });
   if (!ascent)
   {
      // Without this check, a missing Arial would fall back to itself and recurse forever.
      if (sameFace(faceName, "Arial"))
      {
         AssertISV(false, "Error, The Arial Font must always be available!");
         return {};
      }
      // The fallback keeps the requested size and cache folder.
      return acquire("Arial", size, cacheDirectory);
   }

   // The font height is the requested pixel size.
   font->packGlyphs(size, *ascent);

   FileStream out;
   // The cache is written only where writing is allowed. A failed write is not reported, and the
   // font is registered either way.
   if (rm->isWritePathAllowed(path, false) && rm->openFileForWrite(out, path))
   {
      font->writeCache(out);
      out.close();
   }
   // The resource manager takes ownership, and the returned handle is looked up again by path.
   rm->addResource(path, std::move(font), false);
   return ResourceHandle<GFont>(rm, path);
}

// ---- measuring ------------------------------------------------------------------------------

uint32_t GFont::getStrWidth(const char* text) const
{
   return text ? getStrNWidth(text, uint32_t(std::char_traits<char>::length(text))) : 0;
}

uint32_t GFont::getStrNWidth(const char* text, uint32_t length) const
{
   if (!text)
      return 0;
   int32_t width = 0;
   for (uint32_t i = 0; i < length; ++i)
   {
      uint8_t c = static_cast<uint8_t>(text[i]);
      // Unmapped codes add nothing. A tab counts as three spaces, or nothing if the font has no
      // space glyph.
      if (isValidChar(c))
         width += getCharInfo(c).advance;
      else if (c == '\t' && isValidChar(' '))
         width += kTabWidthInSpaces * getCharInfo(' ').advance;
   }
   // Advances may be negative, so the signed sum is clamped at 0.
   return uint32_t(std::max(width, 0));
}

uint32_t GFont::getStrNWidthPrecise(const char* text, uint32_t length) const
{
   uint32_t width = getStrNWidth(text, length);
   if (text && length > 0)
   {
      uint8_t last = static_cast<uint8_t>(text[length - 1]);
      if (isValidChar(last))
      {
         const GlyphInfo& g = getCharInfo(last);
         // Adds the last glyph's overhang past its advance: width 10 with advance 8 adds 2.
         if (int32_t(g.width) > g.advance)
            width += uint32_t(int32_t(g.width) - g.advance);
      }
   }
   return width;
}

uint32_t GFont::getBreakPos(const char* text, uint32_t length, uint32_t width, bool breakOnWhitespace) const
{
   int32_t remaining = int32_t(width);
   uint32_t lastBreak = 0;
   for (uint32_t i = 0; i < length; ++i)
   {
      uint8_t c = static_cast<uint8_t>(text[i]);
      // Here a tab counts as a single space, unlike in getStrNWidth.
      if (c == '\t')
         c = ' ';
      if (!isValidChar(c))
         continue;
      if (c == ' ')
         lastBreak = i + 1;
      const GlyphInfo& g = getCharInfo(c);
      // A character stops the line if its width or its advance exceeds what is left. The result is
      // the position after the last space when breaking on whitespace, else the character's own
      // index. With width 20 and advances of 8, "ab cd" stops at 'c' (4 left) and returns 3.
      if (int32_t(g.width) > remaining || g.advance > remaining)
         return (lastBreak != 0 && breakOnWhitespace) ? lastBreak : i;
      remaining -= g.advance;
   }
   // The whole text fits.
   return length;
}

// ---- script ---------------------------------------------------------------------------------

// getStrWidth(text, faceName, size)
EngineFunction(getStrWidth, int, 3, 3)
{
   // Non-positive sizes become 0, which acquire refuses.
   int32_t size = args.getInt(2);
   ResourceHandle<GFont> font = GFont::acquire(args.text(1), size > 0 ? uint32_t(size) : 0,
                                               Con::getVar("$GUI::fontCacheDirectory"));
   if (!font)
   {
      Con::error("%s", "");
      // -1 is the script's failure value.
      return -1;
   }
   return int(font->getStrWidth(args.text(0)));
}
