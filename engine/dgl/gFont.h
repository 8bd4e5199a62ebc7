#pragma once
// A bitmap font of one face at one pixel size over the 256 single-byte
// character codes: glyph images packed into a few texture sheets, a record
// per glyph for placement and advance, and the ".gft" cache file that saves
// rasterising the face again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/resourceHandle.h"
#include "core/resourceInstance.h"
#include "dgl/gTexManager.h"

class Stream;

class GFont : public ResourceInstance
{
public:
   struct GlyphInfo
   {
      int16_t sheetIndex = -1;
      uint8_t sheetX = 0;
      uint8_t sheetY = 0;
      uint8_t width = 0;
      uint8_t height = 0;
      int8_t originX = 0;
      int8_t originY = 0;
      int8_t advance = 0;
      /// Only while the font is being built; packing releases it.
      std::vector<uint8_t> image;
   };

   static constexpr uint32_t kFileVersion = 1;
   static constexpr uint32_t kSheetWidth = 256;
   static constexpr uint32_t kSheetHeight = 256;
   static constexpr int kTabWidthInSpaces = 3;
   /// Sizes beyond this give no font.
   static constexpr uint32_t kMaxSize = 255;

   GFont();

   /// The font of a face and size from the cache folder, rasterised and
   /// cached on first use; unknown faces fall back to "Arial".
   static ResourceHandle<GFont> acquire(std::string_view faceName, uint32_t size, std::string_view cacheDirectory);
   /// "dir/face_size.gft"; the face may not name another folder.
   static std::string cachePath(std::string_view cacheDirectory, std::string_view faceName, uint32_t size);
   /// The resource manager's loader for ".gft".
   static std::unique_ptr<ResourceInstance> loadCache(Stream& stream);

   bool readCache(Stream& stream);
   bool writeCache(Stream& stream) const;

   void insertGlyph(uint8_t code, const uint8_t* source, uint32_t stride, uint32_t width, uint32_t height,
                    int32_t originX, int32_t originY, int32_t advance);
   void packGlyphs(uint32_t fontHeight, uint32_t baseline);

   uint32_t getHeight() const { return mFontHeight; }
   uint32_t getBaseline() const { return mBaseline; }
   uint8_t getBytesPerPixel() const { return mBytesPerPixel; }
   bool isValidChar(uint8_t code) const { return mCharToGlyph[code] >= 0; }
   const GlyphInfo& getCharInfo(uint8_t code) const { return mGlyphs[size_t(mCharToGlyph[code])]; }
   uint32_t getSheetCount() const { return uint32_t(mSheets.size()); }
   const TextureHandle& getTextureHandle(uint32_t sheet) const { return mSheets[sheet]; }

   uint32_t getStrWidth(const char* text) const;
   uint32_t getStrNWidth(const char* text, uint32_t length) const;
   uint32_t getStrNWidthPrecise(const char* text, uint32_t length) const;
   uint32_t getBreakPos(const char* text, uint32_t length, uint32_t width, bool breakOnWhitespace) const;

   /// Sheets made so far by every font: the number in "font_%d".
   static uint32_t sheetsMade();

private:
   void addSheet(std::unique_ptr<GBitmap> bitmap);

   uint8_t mBytesPerPixel = 1;
   std::vector<TextureHandle> mSheets;
   uint32_t mFontHeight = 0;
   uint32_t mBaseline = 0;
   std::vector<GlyphInfo> mGlyphs;
   std::array<int16_t, 256> mCharToGlyph;
};
