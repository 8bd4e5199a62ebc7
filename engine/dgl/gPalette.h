#pragma once
// The 256-colour table of a palettized bitmap.
#include <array>
#include <cstdint>

class Stream;

class GPalette
{
public:
   /// Red, green, blue, alpha.
   using Color = std::array<uint8_t, 4>;

   enum PaletteType
   {
      RGB = 0,
      RGBA = 1,
   };

   static constexpr uint32_t kColorCount = 256;

   /// The stored form: a 32-bit version (not used), the 32-bit type and
   /// 256 colours of four bytes. False on a short stream.
   bool read(Stream& stream);
   bool write(Stream& stream) const;

   uint32_t paletteType = RGB;
   std::array<Color, kColorCount> colors{};

   static constexpr uint32_t kFileVersion = 1;
};
