#pragma once
// The drawing layer's colours: bytes for GL colour calls, floats for
// profiles and scripts.
#include <algorithm>
#include <cstdint>

struct ColorI
{
   uint8_t red = 255;
   uint8_t green = 255;
   uint8_t blue = 255;
   uint8_t alpha = 255;
   bool operator==(const ColorI&) const = default;
};

struct ColorF
{
   float red = 1.0f;
   float green = 1.0f;
   float blue = 1.0f;
   float alpha = 1.0f;

   /// Each channel clamped to 0..1, then the integer part of value x 255 + 0.5.
   ColorI toColorI() const
   {
      auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      return ColorI{channel(red), channel(green), channel(blue), channel(alpha)};
   }
};
