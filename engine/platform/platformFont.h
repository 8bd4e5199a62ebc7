#pragma once
// The platform's font renderer: one face at one cell height rasterised into
// glyphs with 8-bit coverage per pixel, which the engine packs into its own
// bitmap font (dgl/gFont.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

/// One glyph as the platform rasterises it: coverage rows `pitch` bytes apart
/// (none for a glyph without pixels, a blank), where it sits against the pen
/// and the baseline, and how far the pen moves on.
struct RasterGlyph
{
   const uint8_t* coverage = nullptr;
   uint32_t pitch = 0;
   uint32_t width = 0;
   uint32_t rows = 0;
   int32_t left = 0;
   int32_t top = 0;
   int32_t advance = 0;
};

using RasterGlyphSink = std::function<void(uint8_t code, const RasterGlyph& glyph)>;

/// Hands `glyph` every glyph of the codes 32 to 255 (Windows-1252) the face
/// has, then returns the ascent (the baseline's distance from the top of the
/// cell). Nothing when the face is missing, unknown to the system, or the
/// size is 0. "Arial" always resolves (to a metric-compatible face).
std::optional<uint32_t> platformRasterizeFont(std::string_view faceName, uint32_t size, const RasterGlyphSink& glyph);
