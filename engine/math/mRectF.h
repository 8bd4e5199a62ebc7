#pragma once
// An axis-aligned rectangle in world units: corner and extent ("x y w h").
#include <algorithm>

#include "math/mPoint2F.h"

class RectF
{
public:
   Point2F point;
   Point2F extent;

   constexpr RectF() = default;
   constexpr RectF(Point2F p, Point2F e) : point(p), extent(e) {}
   constexpr RectF(float x, float y, float w, float h) : point(x, y), extent(w, h) {}

   constexpr float left() const { return point.x; }
   constexpr float top() const { return point.y; }
   constexpr float right() const { return point.x + extent.x; }
   constexpr float bottom() const { return point.y + extent.y; }
   constexpr bool operator==(const RectF&) const = default;

   /// The common part has a positive width and height: rectangles that only
   /// share an edge do not overlap, and a NaN never does.
   constexpr bool overlaps(const RectF& b) const
   {
      return extent.x > 0.0f && extent.y > 0.0f && b.extent.x > 0.0f && b.extent.y > 0.0f && left() < b.right() &&
             b.left() < right() && top() < b.bottom() && b.top() < bottom();
   }
   /// The common part (which may be empty or negative when they miss).
   constexpr RectF intersection(const RectF& b) const
   {
      float x0 = std::max(left(), b.left());
      float y0 = std::max(top(), b.top());
      return RectF(x0, y0, std::min(right(), b.right()) - x0, std::min(bottom(), b.bottom()) - y0);
   }
   constexpr bool contains(const Point2F& p) const
   {
      return p.x >= left() && p.x <= right() && p.y >= top() && p.y <= bottom();
   }
};
