#pragma once
// Helpers every scene class shares: word counts of number texts, the
// six-decimal rounding of velocities, polar vectors, following a target with a force, blending and
// the debug overlays drawn in world units.
#include <cstdint>
#include <span>

#include "math/mPoint2F.h"
#include "math/mRectF.h"

struct ColorF;

namespace Scene2D
{
/// floor(value x 1000000 + 0.5) x 1e-6: velocities and lengths are kept to
/// six decimals so that scripts read back what they wrote.
float roundSixDecimals(float value);
/// fmod(degrees, 360), keeping the sign of the input.
float reduceAngle(float degrees);
/// (sin a x m, -cos a x m), a in degrees clockwise from up; with
/// `roundTrig` sin and cos are first rounded to six decimals.
Point2F polarVector(float degrees, float magnitude, bool roundTrig = false);
/// The heading of v in degrees: 0 up, clockwise positive.
float headingOf(const Point2F& v);

/// Number of blank-separated words of a text.
int wordCount(const char* text);
/// Reads up to out.size() numbers; returns how many words the text holds.
int readFloats(const char* text, std::span<float> out);


/// Moves `position` towards `target`: at once with a force below 1e-6,
/// otherwise by force x dt of the distance per step without overshooting.
/// Mounted objects and mounted cameras follow through this.
Point2F followWithForce(const Point2F& position, const Point2F& target, float force, float dt);

/// The blend state of a scene object as GL state: factors and the colour
/// when enabled, blending off and white otherwise.
void applyBlending(bool enabled, int32_t srcFactor, int32_t dstFactor, const ColorF& colour);
/// The drawing layer's default state after a scene has drawn: no blending,
/// no texture, white.
void restoreDrawingState();

// Debug overlays: immediate-mode GL lines in the current (world) projection.
void drawDebugLineLoop(std::span<const Point2F> points, const ColorF& colour);
void drawDebugLine(const Point2F& a, const Point2F& b, const ColorF& colour);
void drawDebugRect(const RectF& rect, const ColorF& colour);
void drawDebugCross(const Point2F& centre, float halfSize, const ColorF& colour);
} // namespace Scene2D
