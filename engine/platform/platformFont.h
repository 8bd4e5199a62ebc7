#pragma once
// The platform's font renderer: one face at one cell height rasterised into
// a packed bitmap font with 8-bit coverage per glyph pixel.
#include <cstdint>
#include <memory>
#include <string_view>

class GFont;

/// A packed font, or null when the face is missing, unknown to the system,
/// or the size is 0. "Arial" always resolves (to a metric-compatible face).
std::unique_ptr<GFont> platformRasterizeFont(std::string_view faceName, uint32_t size);
