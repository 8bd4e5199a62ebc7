/*
 * Draws 2D output with fixed-function GL: colour, clip and viewport state live in one file-level
 * DrawState, and textured quads from text or any addQuad caller collect in one static batch. Every
 * drawing call here other than addQuad flushes that batch before issuing GL of its own, so queued
 * quads never land on top of something submitted after them. Blits, lines and rectangles draw at
 * once in immediate mode, while text turns each glyph into a batch quad and flushes at its end.
 * The clip and viewport setters flush, then reprogram the projection and the GL viewport.
 */
#include "dgl/dgl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/platform.h"

namespace
{
// Shared by the setters and drawing calls: modulation tints blits and text, textColor is what byte
// 15 restores, savedColor holds what byte 16 stored, and clip, viewport and pixelScale echo the
// last setClipRect and setViewport.
struct DrawState
{
   ColorI modulation;
   ColorI textColor;
   ColorI savedColor;
   RectI clip;
   RectI viewport;
   float pixelScale = 1.0f;
};

DrawState sState;

/// Quads per draw call: a longer run is drawn in several calls.
constexpr size_t kMaxQuadsPerBatch = 4096;

// The state all waiting vertices share, the vertices (four per quad) and a running count of
// glDrawArrays calls. Reserving the full batch up front means insert never reallocates, because
// addQuad flushes before the size can pass kMaxQuadsPerBatch * 4.
struct QuadBatch
{
   dgl::QuadState state;
   std::vector<dgl::QuadVertex> vertices;
   uint64_t drawCalls = 0;
   QuadBatch() { vertices.reserve(kMaxQuadsPerBatch * 4); }
};

// Built on the first call, so the reserve happens on the first flush or addQuad, not at program
// start.
QuadBatch& quadBatch()
{
   static QuadBatch batch;
   return batch;
}

void setColor(ColorI c)
{
   glColor4ub(c.red, c.green, c.blue, c.alpha);
}

// Flushing first keeps paint order, since queued quads would otherwise appear over this immediate
// draw. Modulate multiplies texels by the current colour, which is how the modulation tints blits.
void beginTextured()
{
   dgl::flushQuads();
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void endTextured()
{
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

// Flushes for the same paint-order reason as beginTextured, and leaves blending on after the draw.
void beginUntextured(ColorI color)
{
   dgl::flushQuads();
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   setColor(color);
}

// Maps colour-code bytes to colorTable slots: 1-7 to 0-6, 11 and 12 to 7 and 8, 14 to 9, and any
// other byte to -1. Bytes 8, 9, 10 and 13 are not codes, so a tab (9) reaches the tab branch of
// drawTextCounted.
int colorTableIndex(uint8_t code)
{
   if (code >= 1 && code <= 7)
      return code - 1;
   if (code == 11 || code == 12)
      return code - 4;
   if (code == 14)
      return 9;
   return -1;
}

// GL counts viewport rows from the bottom of the drawable, so the top-left rectangle is flipped:
// in a 600-pixel-high window, y 100 with height 200 becomes GL y 300.
void applyViewport(const RectI& r)
{
   int windowHeight = Platform::getDrawableSize().height;
   glViewport(r.point.x, windowHeight - r.point.y - r.extent.y, r.extent.x, r.extent.y);
}
} // namespace

namespace dgl
{
// The text colour follows the modulation, so a distinct text colour needs setTextColor after this
// call.
void setModulation(const ColorF& color)
{
   sState.modulation = sState.textColor = color.toColorI();
}

void setTextColor(const ColorF& color)
{
   sState.textColor = color.toColorI();
}

ColorI getModulation()
{
   return sState.modulation;
}

ColorI getTextColor()
{
   return sState.textColor;
}

void resetModulation()
{
   sState.modulation = ColorI{};
}

void resetState()
{
   sState.modulation = sState.textColor = sState.savedColor = ColorI{};
}

// ---- bitmaps ------------------------------------------------------------------

void blitTexture(const TextureHandle& texture, Point2I position, uint32_t flip)
{
   // Both rectangles use the logical size, so the whole texture lands at its own size with no
   // stretching.
   int32_t w = int32_t(texture.getWidth()), h = int32_t(texture.getHeight());
   blitTextureRegionStretched(texture, RectI(position.x, position.y, w, h), RectI(0, 0, w, h), flip);
}

void blitTextureStretched(const TextureHandle& texture, const RectI& destination, uint32_t flip)
{
   blitTextureRegionStretched(texture, destination,
                              RectI(0, 0, int32_t(texture.getWidth()), int32_t(texture.getHeight())), flip);
}

void blitTextureRegion(const TextureHandle& texture, Point2I position, const RectI& source, uint32_t flip)
{
   blitTextureRegionStretched(texture, RectI(position, source.extent), source, flip);
}

void blitTextureRegionStretched(const TextureHandle& texture, const RectI& destination, const RectI& source,
                                uint32_t flip)
{
   // An absent texture or an empty or inverted destination draws nothing; the source rectangle is
   // not checked.
   if (!texture || destination.extent.x < 1 || destination.extent.y < 1)
      return;
   beginTextured();
   glBindTexture(GL_TEXTURE_2D, texture.getGLName());

   // Texture coordinates are source pixels over the downloaded size: a 100-pixel-wide source in a
   // texture downloaded 128 wide spans u 0 to 0.78125.
   float texW = float(texture.getDownloadedWidth()), texH = float(texture.getDownloadedHeight());
   float texLeft = float(source.point.x) / texW;
   float texRight = float(source.point.x + source.extent.x) / texW;
   float texTop = float(source.point.y) / texH;
   float texBottom = float(source.point.y + source.extent.y) / texH;
   float left = float(destination.point.x), right = float(destination.point.x + destination.extent.x);
   float top = float(destination.point.y), bottom = float(destination.point.y + destination.extent.y);
   // Flipping swaps coordinates, not corners, so the quad stays in place and the image is mirrored
   // inside it.
   if (flip & FlipX)
      std::swap(texLeft, texRight);
   if (flip & FlipY)
      std::swap(texTop, texBottom);

   setColor(sState.modulation);
   glBegin(GL_TRIANGLE_FAN);
   glTexCoord2f(texLeft, texBottom);
   glVertex2f(left, bottom);
   glTexCoord2f(texRight, texBottom);
   glVertex2f(right, bottom);
   glTexCoord2f(texRight, texTop);
   glVertex2f(right, top);
   glTexCoord2f(texLeft, texTop);
   glVertex2f(left, top);
   glEnd();
   endTextured();
}

// ---- the quad batch ------------------------------------------------------------

void addQuad(const QuadState& state, const QuadVertex (&corners)[4])
{
   QuadBatch& batch = quadBatch();
   // A different texture or blend state, or a full batch, sends the waiting quads first; an empty
   // batch just takes the new state.
   if (!batch.vertices.empty() && (!(batch.state == state) || batch.vertices.size() >= kMaxQuadsPerBatch * 4))
      flushQuads();
   batch.state = state;
   batch.vertices.insert(batch.vertices.end(), std::begin(corners), std::end(corners));
}

void flushQuads()
{
   QuadBatch& batch = quadBatch();
   if (batch.vertices.empty())
      return;
   // Texture, environment and blend are set on every flush, because immediate drawing may have
   // changed the GL state since these quads were added.
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, batch.state.glTexture);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   if (batch.state.blend)
   {
      glEnable(GL_BLEND);
      glBlendFunc(static_cast<GLenum>(batch.state.srcFactor), static_cast<GLenum>(batch.state.dstFactor));
   }
   else
      glDisable(GL_BLEND);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   const QuadVertex* first = batch.vertices.data();
   glVertexPointer(2, GL_FLOAT, sizeof(QuadVertex), &first->x);
   glTexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), &first->u);
   glColorPointer(4, GL_FLOAT, sizeof(QuadVertex), &first->red);
   // GL_QUADS takes every four vertices as one quad, in the order addQuad received them.
   glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(batch.vertices.size()));
   ++batch.drawCalls;
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   // Ends with blending and texturing off, as the header promises; clearing keeps the reserved
   // capacity for the next run.
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   batch.vertices.clear();
}

uint64_t quadDrawCalls() { return quadBatch().drawCalls; }

// ---- lines and rectangles ------------------------------------------------------

void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorI color)
{
   beginUntextured(color);
   // A line lights its first pixel when it leaves that pixel's diamond; from
   // exactly the centre some rasterisers drop it for lines drawn leftwards or
   // upwards on the screen. Starting an eighth of a pixel back along the line
   // keeps the start inside the diamond and reaches no other pixel.
   float startX = float(x1) + 0.5f, startY = float(y1) + 0.5f;
   // The nudge is skipped for a zero-length line, where dividing by the length would fail; that
   // call lights its one pixel through the point. Example: from (0,0) to (10,0) the line starts at
   // x 0.375, and from (10,0) to (0,0) at x 10.625.
   const double dx = double(x2) - double(x1), dy = double(y2) - double(y1);
   if (const double length = std::hypot(dx, dy); length > 0.0)
   {
      startX -= float(dx / length * 0.125);
      startY -= float(dy / length * 0.125);
   }
   glBegin(GL_LINES);
   glVertex2f(startX, startY);
   glVertex2f(float(x2) + 0.5f, float(y2) + 0.5f);
   glEnd();
   // A line leaves its last pixel out; the point puts it back.
   glBegin(GL_POINTS);
   glVertex2f(float(x2) + 0.5f, float(y2) + 0.5f);
   glEnd();
}

void drawLine(Point2I start, Point2I end, ColorI color)
{
   drawLine(start.x, start.y, end.x, end.y, color);
}

void drawRect(Point2I upperLeft, Point2I lowerRight, ColorI color)
{
   beginUntextured(color);
   // Half-pixel offsets put each vertex at a pixel centre, so the outline runs through exactly the
   // corner pixels.
   float l = float(upperLeft.x) + 0.5f, t = float(upperLeft.y) + 0.5f;
   float r = float(lowerRight.x) + 0.5f, b = float(lowerRight.y) + 0.5f;
   glBegin(GL_LINE_LOOP);
   glVertex2f(l, t);
   glVertex2f(r, t);
   glVertex2f(r, b);
   glVertex2f(l, b);
   glEnd();
   // Which corners a loop leaves out depends on the driver and the sizes; the points put them back.
   glBegin(GL_POINTS);
   glVertex2f(l, t);
   glVertex2f(r, t);
   glVertex2f(r, b);
   glVertex2f(l, b);
   glEnd();
}

void drawRect(const RectI& rect, ColorI color)
{
   // The lower-right corner is the last pixel inside, hence the minus one: point (10,10) with
   // extent (5,3) outlines (10,10) to (14,12).
   drawRect(rect.point, Point2I{rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1}, color);
}

void fillRect(Point2I upperLeft, Point2I lowerRight, ColorI color)
{
   beginUntextured(color);
   glRecti(upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y);
}

void fillRect(const RectI& rect, ColorI color)
{
   // No minus one here, because fillRect stops before the lower-right corner: point (10,10) with
   // extent (5,3) fills columns 10-14 and rows 10-12.
   fillRect(rect.point, Point2I{rect.point.x + rect.extent.x, rect.point.y + rect.extent.y}, color);
}

// ---- text -----------------------------------------------------------------------

uint32_t drawText(const GFont& font, Point2I position, const char* text, const ColorI* colorTable,
                  uint32_t maxColorIndex)
{
   if (!text)
      return 0;
   // A null text returns 0 before strlen can read it.
   return drawTextCounted(font, position, text, uint32_t(std::strlen(text)), colorTable, maxColorIndex);
}

uint32_t drawTextCounted(const GFont& font, Point2I position, const char* text, uint32_t length,
                         const ColorI* colorTable, uint32_t maxColorIndex)
{
   if (length == 0 || !text)
      return 0;
   // Glyphs go through the quad batch: one draw call per run on one sheet.
   flushQuads();
   int32_t penX = position.x;
   // Glyphs are tinted with current. Every colour code also writes sState.modulation, so the
   // text's last colour stays in effect for later blits and text.
   ColorI current = sState.modulation;

   for (uint32_t i = 0; i < length; ++i)
   {
      uint8_t c = static_cast<uint8_t>(text[i]);
      int tableIndex = colorTableIndex(c);
      if (tableIndex >= 0)
      {
         // Without a table, or with a slot past maxColorIndex, the code byte is still consumed but
         // the colour stays.
         if (colorTable && uint32_t(tableIndex) <= maxColorIndex)
            sState.modulation = current = colorTable[tableIndex];
         continue;
      }
      if (c == 15)
      {
         sState.modulation = current = sState.textColor;
         continue;
      }
      if (c == 16)
      {
         // Saves the modulation as it stands, which is the colour at the start of the call if no
         // code came before.
         sState.savedColor = sState.modulation;
         continue;
      }
      if (c == 17)
      {
         sState.modulation = current = sState.savedColor;
         continue;
      }
      // A byte with no glyph in the font that is not a tab leaves the pen where it is.
      if (font.isValidChar(c))
      {
         const GFont::GlyphInfo& glyph = font.getCharInfo(c);
         const int32_t sheet = glyph.sheetIndex;
         // A glyph with no size, or with a sheet outside the font, still takes its advance, so
         // blank glyphs keep their width.
         if (glyph.width != 0 && glyph.height != 0 && sheet >= 0 && uint32_t(sheet) < font.getSheetCount())
         {
            const TextureHandle& texture = font.getTextureHandle(uint32_t(sheet));
            // Clamped to 1 so an empty texture cannot cause a division by zero.
            float sheetW = float(std::max(texture.getDownloadedWidth(), 1u));
            float sheetH = float(std::max(texture.getDownloadedHeight(), 1u));
            // originX shifts the quad, and the later advance - originX undoes it, so the pen moves
            // by advance in all. The top comes from the baseline: baseline 12 and originY 10 at y
            // 0 put the top at 2.
            penX += glyph.originX;
            float left = float(penX), right = float(penX + glyph.width);
            float top = float(position.y + int32_t(font.getBaseline()) - glyph.originY);
            float bottom = top + float(glyph.height);
            float u0 = float(glyph.sheetX) / sheetW, u1 = float(glyph.sheetX + glyph.width) / sheetW;
            float v0 = float(glyph.sheetY) / sheetH, v1 = float(glyph.sheetY + glyph.height) / sheetH;
            // Colour travels in each vertex as 0-1 floats, so glyphs of different colours on one
            // sheet still share a single draw call.
            const float r = current.red / 255.0f, g = current.green / 255.0f, b = current.blue / 255.0f,
                        a = current.alpha / 255.0f;
            const QuadVertex corners[4] = {{left, bottom, u0, v1, r, g, b, a},
                                           {right, bottom, u1, v1, r, g, b, a},
                                           {right, top, u1, v0, r, g, b, a},
                                           {left, top, u0, v0, r, g, b, a}};
            // Only the texture is given; blending stays on with source alpha, as the QuadState
            // defaults set.
            addQuad(QuadState{texture.getGLName()}, corners);
            penX += glyph.advance - glyph.originX;
         }
         else
            penX += glyph.advance;
         continue;
      }
      // A tab moves the pen kTabWidthInSpaces space advances and draws nothing. Without a space
      // glyph it is ignored.
      if (c == '\t' && font.isValidChar(' '))
         penX += GFont::kTabWidthInSpaces * font.getCharInfo(' ').advance;
   }
   flushQuads();
   // The width is the pen's travel, clamped at 0 when negative offsets or advances pull it left of
   // the start.
   return uint32_t(std::max(penX - position.x, 0));
}

// ---- clip and viewport --------------------------------------------------------------

void setClipRect(const RectI& clip)
{
   flushQuads();
   // The projection maps window x from clip.x to the right edge and, after the translation, window
   // y from clip.y down to the bottom edge, onto a viewport set to the same rectangle. Window
   // coordinates keep their meaning, and geometry outside the rectangle falls outside the view
   // volume.
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(clip.point.x, clip.point.x + clip.extent.x, clip.extent.y, 0, 0, 1);
   glTranslatef(0.0f, float(-clip.point.y), 0.0f);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   // This changes the GL viewport but not sState.viewport, so getViewport still reports the last
   // setViewport.
   applyViewport(clip);
   sState.clip = clip;
}

RectI getClipRect()
{
   return sState.clip;
}

void setViewport(const RectI& viewport)
{
   flushQuads();
   sState.viewport = viewport;
   applyViewport(viewport);
   // 0.0015625 is 1/640, so a 1280-pixel-wide viewport gives 2.0. The projection is left
   // untouched.
   sState.pixelScale = float(viewport.extent.x) * 0.0015625f;
}

RectI getViewport()
{
   return sState.viewport;
}

float getPixelScale()
{
   return sState.pixelScale;
}
} // namespace dgl
