/*
 * Math, parsing, blending and debug-line helpers shared by the 2D scene classes. The angle helpers
 * take 0 degrees as up (negative y) with angles growing clockwise, and polarVector and headingOf
 * are inverses in that convention. The drawing helpers flush the quad batch before they change GL
 * state, so batched quads draw with the state they were queued under.
 */
#include "scene2d/fxSceneUtil2D.h"

#include <GL/gl.h>

#include <cmath>

#include "console/console.h"
#include "core/strConvert.h"
#include "dgl/dgl.h"
#include "dgl/gColor.h"
#include "math/mMathFn.h"
#include "math/mTextScan.h"

namespace Scene2D
{
// Example: 0.1234567 becomes floor(123456.7 + 0.5) × 1e-6 = 123457 × 1e-6 ≈ 0.123457.
float roundSixDecimals(float value) { return std::floor(value * 1000000.0f + 0.5f) * 1e-6f; }

// Example: 370 gives 10 and -370 gives -10; the result stays in (-360, 360).
float reduceAngle(float degrees) { return std::fmod(degrees, 360.0f); }

Point2F polarVector(float degrees, float magnitude, bool roundTrig)
{
   // At 90 degrees, cos in float is about -4.4e-8 rather than 0. With roundTrig it becomes exactly
   // 0, so the vector is (m, 0) and not slightly off the axis.
   float radians = reduceAngle(degrees) * (Math::kPi / 180.0f);
   float s = std::sin(radians);
   float c = std::cos(radians);
   if (roundTrig)
   {
      s = roundSixDecimals(s);
      c = roundSixDecimals(c);
   }
   return {s * magnitude, -c * magnitude};
}

// atan2(x, -y) matches polarVector: (0, -1) gives 0 and (1, 0) gives 90. The result lies in (-180,
// 180], so 270 comes back as -90.
float headingOf(const Point2F& v) { return std::atan2(v.x, -v.y) * (180.0f / Math::kPi); }

// Only space, tab, newline and carriage return separate words. Example: "  1  2 " counts 2. Null
// and empty texts count 0.
int wordCount(const char* text)
{
   if (!text)
      return 0;
   int count = 0;
   bool inWord = false;
   for (const char* c = text; *c; ++c)
   {
      bool blank = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r';
      if (!blank && !inWord)
         ++count;
      inWord = !blank;
   }
   return count;
}

int readFloats(const char* text, std::span<float> out)
{
   if (!text)
      return 0;
   // The returned count can exceed out.size() or exceed the numbers actually parsed; callers
   // compare it with the count they need.
   Math::scanFloats(text, out);
   return wordCount(text);
}

Point2F followWithForce(const Point2F& position, const Point2F& target, float force, float dt)
{
   // A force within 1e-6 of zero, of either sign, snaps straight to the target.
   if (std::fabs(force) < 1e-6f)
      return target;
   Point2F delta = target - position;
   float distance = delta.len();
   // The scale distance × force × dt / distance reduces to force × dt. Example: distance 10, force
   // 2, dt 0.1 gives a step of length 2. When distance is below 1e-6 the delta is left as is and
   // the check below returns the target.
   if (distance >= 1e-6f)
      delta *= distance * force * dt / distance;
   // A step at least as long as the distance (force × dt ≥ 1) lands exactly on the target rather
   // than passing it.
   if (delta.len() < distance)
      return position + delta;
   return target;
}

void applyBlending(bool enabled, int32_t srcFactor, int32_t dstFactor, const ColorF& colour)
{
   if (enabled)
   {
      glEnable(GL_BLEND);
      // The factors go to glBlendFunc unchanged as GLenum values; the caller is responsible for
      // passing values GL accepts.
      glBlendFunc(static_cast<GLenum>(srcFactor), static_cast<GLenum>(dstFactor));
      glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
   }
   else
   {
      glDisable(GL_BLEND);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   }
}

void restoreDrawingState()
{
   // The flush comes first so pending quads draw under the scene's state before that state is
   // reset.
   dgl::flushQuads();
   dgl::resetState();
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

namespace
{
// Opens an immediate-mode primitive; each caller supplies its vertices and ends it with glEnd.
void beginLines(GLenum mode, const ColorF& colour)
{
   // Quads waiting in the batch go first: overlays draw over them.
   dgl::flushQuads();
   glDisable(GL_TEXTURE_2D);
   glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
   glBegin(mode);
}
} // namespace

void drawDebugLineLoop(std::span<const Point2F> points, const ColorF& colour)
{
   beginLines(GL_LINE_LOOP, colour);
   for (const Point2F& p : points)
      glVertex2f(p.x, p.y);
   glEnd();
}

void drawDebugLine(const Point2F& a, const Point2F& b, const ColorF& colour)
{
   beginLines(GL_LINES, colour);
   glVertex2f(a.x, a.y);
   glVertex2f(b.x, b.y);
   glEnd();
}

// Corners are listed left-top, right-top, right-bottom, left-bottom, so the loop traces the
// outline without crossing lines.
void drawDebugRect(const RectF& rect, const ColorF& colour)
{
   const Point2F corners[4] = {{rect.left(), rect.top()},
                               {rect.right(), rect.top()},
                               {rect.right(), rect.bottom()},
                               {rect.left(), rect.bottom()}};
   drawDebugLineLoop(corners, colour);
}

// Two diagonals through the centre, each reaching halfSize along both axes, draw an X rather than
// a plus.
void drawDebugCross(const Point2F& centre, float halfSize, const ColorF& colour)
{
   beginLines(GL_LINES, colour);
   glVertex2f(centre.x - halfSize, centre.y - halfSize);
   glVertex2f(centre.x + halfSize, centre.y + halfSize);
   glVertex2f(centre.x + halfSize, centre.y - halfSize);
   glVertex2f(centre.x - halfSize, centre.y + halfSize);
   glEnd();
}
} // namespace Scene2D
