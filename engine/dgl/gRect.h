#pragma once
// Integer window positions and rectangles of the drawing layer.
//
// Sums and differences wrap around like the 32-bit machine words they model
// (positions read from scripts may be anything), so no arithmetic on them is
// undefined behaviour.
#include <algorithm>
#include <cstdint>

namespace RectMath
{
constexpr int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
} // namespace RectMath

struct Point2I
{
   int32_t x = 0;
   int32_t y = 0;
   bool operator==(const Point2I&) const = default;

   constexpr Point2I operator+(Point2I o) const
   {
      return Point2I{RectMath::wrap(int64_t(x) + o.x), RectMath::wrap(int64_t(y) + o.y)};
   }
   constexpr Point2I operator-(Point2I o) const
   {
      return Point2I{RectMath::wrap(int64_t(x) - o.x), RectMath::wrap(int64_t(y) - o.y)};
   }
   constexpr Point2I& operator+=(Point2I o) { return *this = *this + o; }
   constexpr Point2I& operator-=(Point2I o) { return *this = *this - o; }
};

struct RectI
{
   Point2I point;
   Point2I extent;
   RectI() = default;
   constexpr RectI(int32_t x, int32_t y, int32_t width, int32_t height) : point{x, y}, extent{width, height} {}
   constexpr RectI(Point2I p, Point2I e) : point(p), extent(e) {}
   bool operator==(const RectI&) const = default;

   constexpr bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
   constexpr bool pointInRect(Point2I p) const
   {
      const int64_t dx = int64_t(p.x) - point.x, dy = int64_t(p.y) - point.y;
      return dx >= 0 && dy >= 0 && dx < extent.x && dy < extent.y;
   }
   /// Keeps the common part; false (rectangle unchanged) when it is empty.
   constexpr bool intersect(const RectI& o)
   {
      const int64_t x0 = std::max<int64_t>(point.x, o.point.x);
      const int64_t y0 = std::max<int64_t>(point.y, o.point.y);
      const int64_t x1 = std::min<int64_t>(int64_t(point.x) + extent.x, int64_t(o.point.x) + o.extent.x);
      const int64_t y1 = std::min<int64_t>(int64_t(point.y) + extent.y, int64_t(o.point.y) + o.extent.y);
      if (x1 <= x0 || y1 <= y0)
         return false;
      *this = RectI(int32_t(x0), int32_t(y0), RectMath::wrap(x1 - x0), RectMath::wrap(y1 - y0));
      return true;
   }
   /// Grows to the bounding box of both.
   constexpr void unionRect(const RectI& o)
   {
      const int64_t x0 = std::min<int64_t>(point.x, o.point.x);
      const int64_t y0 = std::min<int64_t>(point.y, o.point.y);
      const int64_t x1 = std::max<int64_t>(int64_t(point.x) + extent.x, int64_t(o.point.x) + o.extent.x);
      const int64_t y1 = std::max<int64_t>(int64_t(point.y) + extent.y, int64_t(o.point.y) + o.extent.y);
      *this = RectI(int32_t(x0), int32_t(y0), RectMath::wrap(x1 - x0), RectMath::wrap(y1 - y0));
   }
};
