#pragma once
// The immediate-mode 2D drawing every control and scene window draws with:
// textured rectangles, lines, rectangles and text, in window pixels with
// the origin at the top-left. Holds the modulation and text colours, the
// saved colour, the clip rectangle and the viewport.
#include <cstdint>

#include "dgl/gColor.h"
#include "dgl/gRect.h"

class GFont;
class TextureHandle;

namespace dgl
{
enum FlipFlags : uint32_t
{
   FlipNone = 0,
   FlipX = 1,
   FlipY = 2,
};

// ---- colour state -------------------------------------------------------------
/// Sets the modulation colour and the text colour.
void setModulation(const ColorF& color);
void setTextColor(const ColorF& color);
ColorI getModulation();
ColorI getTextColor();
/// Opaque white modulation; the text colour stays.
void resetModulation();
/// Back to the start-up colours (tests and the canvas).
void resetState();

// ---- bitmaps ------------------------------------------------------------------
void blitTexture(const TextureHandle& texture, Point2I position, uint32_t flip = FlipNone);
void blitTextureStretched(const TextureHandle& texture, const RectI& destination, uint32_t flip = FlipNone);
void blitTextureRegion(const TextureHandle& texture, Point2I position, const RectI& source, uint32_t flip = FlipNone);
void blitTextureRegionStretched(const TextureHandle& texture, const RectI& destination, const RectI& source,
                                uint32_t flip = FlipNone);

// ---- the quad batch ------------------------------------------------------------
// Textured quads in the current projection (texture environment modulate)
// wait in one batch; a run of quads with the same texture and blend state is
// drawn with one glDrawArrays. The batch is drawn when the texture or the
// blend state changes, when it is full, before every other drawing call of
// this layer and whenever flushQuads is called: callers that draw with GL
// directly flush first.
struct QuadState
{
   uint32_t glTexture = 0;
   bool blend = true;
   int32_t srcFactor = 0x0302; // GL_SRC_ALPHA
   int32_t dstFactor = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
   bool operator==(const QuadState&) const = default;
};
struct QuadVertex
{
   float x, y;
   float u, v;
   float red, green, blue, alpha;
};
/// One quad: its four corners in drawing order.
void addQuad(const QuadState& state, const QuadVertex (&corners)[4]);
/// Draws the waiting quads; leaves blending and texturing off.
void flushQuads();
/// glDrawArrays calls made by the batch since the start (benchmarks and tests).
uint64_t quadDrawCalls();

// ---- lines and rectangles ------------------------------------------------------
void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorI color);
void drawLine(Point2I start, Point2I end, ColorI color);
/// The outline through the four corner pixels.
void drawRect(Point2I upperLeft, Point2I lowerRight, ColorI color);
void drawRect(const RectI& rect, ColorI color);
/// From the upper-left corner up to, not including, the lower-right one.
void fillRect(Point2I upperLeft, Point2I lowerRight, ColorI color);
void fillRect(const RectI& rect, ColorI color);

// ---- text -----------------------------------------------------------------------
/// Draws bytes 1-7, 11, 12 and 14 as colour codes into colorTable (up to
/// maxColorIndex), 15 as the text colour, 16 and 17 as save and restore.
/// Returns the width drawn.
uint32_t drawTextCounted(const GFont& font, Point2I position, const char* text, uint32_t length,
                         const ColorI* colorTable = nullptr, uint32_t maxColorIndex = 9);
uint32_t drawText(const GFont& font, Point2I position, const char* text, const ColorI* colorTable = nullptr,
                  uint32_t maxColorIndex = 9);

// ---- clip and viewport --------------------------------------------------------------
void setClipRect(const RectI& clip);
RectI getClipRect();
void setViewport(const RectI& viewport);
RectI getViewport();
/// Viewport width / 640.
float getPixelScale();
} // namespace dgl
