// Fonts through fontconfig (finding the face file) and FreeType (drawing
// the glyphs).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "console/consoleLog.h"
#include "core/windows1252.h"
#include "platform/platformFont.h"

namespace
{
// The process's single FreeType library and fontconfig configuration, built on the first
// fontLibrary call and released at exit. Either member is null when its setup failed, and each
// user checks.
struct FontLibrary
{
   FontLibrary()
   {
      if (FT_Init_FreeType(&library) != 0)
         library = nullptr;
      config = FcInitLoadConfigAndFonts();
   }
   ~FontLibrary()
   {
      if (library)
         FT_Done_FreeType(library);
      if (config)
         FcConfigDestroy(config);
   }
   FT_Library library = nullptr;
   FcConfig* config = nullptr;
};

FontLibrary& fontLibrary()
{
   static FontLibrary instance;
   return instance;
}

// Compares the lengths first, then the bytes one by one, ignoring case.
bool sameName(std::string_view a, std::string_view b)
{
   return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
          });
}

/// Games name Windows faces; these are the installed faces of the same metrics.
std::string_view substituteFace(std::string_view face)
{
   if (sameName(face, "Arial"))
      return "Liberation Sans";
   if (sameName(face, "Times New Roman"))
      return "Liberation Serif";
   if (sameName(face, "Courier New") || sameName(face, "Lucida Console"))
      return "Liberation Mono";
   return face;
}

/// The file of a face, only when the system has that face: fontconfig would
/// otherwise answer with its nearest substitute.
bool findFaceFile(std::string_view faceName, std::string& file, int& index)
{
   FontLibrary& lib = fontLibrary();
   if (!lib.config)
      return false;
   std::string wanted(substituteFace(faceName));
   // Asks for the regular upright style of the family. The two substitute steps fill in the
   // defaults that fontconfig needs before matching.
   FcPattern* pattern = FcPatternCreate();
   FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
   FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
   FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
   FcConfigSubstitute(lib.config, pattern, FcMatchPattern);
   FcDefaultSubstitute(pattern);
   FcResult result = FcResultNoMatch;
   // FcFontMatch answers with its closest font, so the match's family names are compared with the
   // wanted name below. A request for "Arial" is checked against "Liberation Sans".
   FcPattern* match = FcFontMatch(lib.config, pattern, &result);
   FcPatternDestroy(pattern);
   if (!match)
      return false;
   bool found = false;
   FcChar8* family = nullptr;
   for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
      if (sameName(reinterpret_cast<const char*>(family), wanted))
      {
         found = true;
         break;
      }
   FcChar8* path = nullptr;
   if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
   {
      // Copied before match is destroyed, since path points into it.
      file = reinterpret_cast<const char*>(path);
      // The face's index inside a collection file, or 0 when the match gives none.
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
         index = 0;
   }
   else
      found = false;
   FcPatternDestroy(match);
   return found;
}
} // namespace

std::optional<uint32_t> platformRasterizeFont(std::string_view faceName, uint32_t size, const RasterGlyphSink& glyph)
{
   // An empty name or a zero size yields no font.
   if (faceName.empty() || size == 0)
      return std::nullopt;
   FontLibrary& lib = fontLibrary();
   std::string file;
   int index = 0;
   if (!lib.library || !findFaceFile(faceName, file, index))
      return std::nullopt;
   FT_Face face = nullptr;
   if (FT_New_Face(lib.library, file.c_str(), index, &face) != 0)
      return std::nullopt;
   // The size is the cell height (ascent plus descent), as the games expect.
   FT_Size_RequestRec request{};
   request.type = FT_SIZE_REQUEST_TYPE_CELL;
   // FreeType sizes are 26.6 fixed point, so size 16 becomes 1024.
   request.height = FT_Long(size) << 6;
   if (FT_Request_Size(face, &request) != 0)
   {
      FT_Done_Face(face);
      return std::nullopt;
   }
   // The line is the requested cell; the baseline sits at the rounded ascent.
   int32_t ascent = std::clamp(int32_t((face->size->metrics.ascender + 32) >> 6), 0, int32_t(size));

   bool anyOutline = false;
   // Each Windows-1252 code from space to 255 is looked up. Codes with no Unicode mapping, or with
   // no glyph in the face, are skipped.
   for (uint32_t code = 32; code <= 255; ++code)
   {
      uint32_t unicode = Windows1252::toUnicode(uint8_t(code));
      FT_UInt glyphIndex = unicode ? FT_Get_Char_Index(face, unicode) : 0;
      if (glyphIndex == 0 || FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
         continue;
      FT_GlyphSlot slot = face->glyph;
      // Rounded to whole pixels the same way as the ascent.
      int32_t advance = int32_t((slot->advance.x + 32) >> 6);
      const FT_Bitmap& bitmap = slot->bitmap;
      // A glyph without a gray bitmap, such as the space, is sent as a blank with only its
      // advance. One with no advance is not sent at all.
      if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
      {
         if (advance != 0)
         {
            RasterGlyph blank;
            blank.advance = advance;
            glyph(uint8_t(code), blank);
         }
         continue;
      }
      // The bitmap belongs to the glyph slot and the next load overwrites it, so the sink must
      // copy it during the call.
      glyph(uint8_t(code), RasterGlyph{bitmap.buffer, uint32_t(std::abs(bitmap.pitch)), bitmap.width, bitmap.rows,
                                       slot->bitmap_left, slot->bitmap_top, advance});
      anyOutline = true;
   }
   FT_Done_Face(face);
   // A face that drew no pixels is logged as an error, yet the ascent is still returned.
   if (!anyOutline)
      Con::error("Error creating font: %s %d", std::string(faceName).c_str(), int(size));
   return uint32_t(ascent);
}
