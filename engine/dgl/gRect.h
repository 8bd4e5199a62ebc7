#pragma once
// Integer window positions and rectangles of the drawing layer.
#include <cstdint>

struct Point2I
{
   int32_t x = 0;
   int32_t y = 0;
   bool operator==(const Point2I&) const = default;
};

struct RectI
{
   Point2I point;
   Point2I extent;
   RectI() = default;
   RectI(int32_t x, int32_t y, int32_t width, int32_t height) : point{x, y}, extent{width, height} {}
   RectI(Point2I p, Point2I e) : point(p), extent(e) {}
   bool operator==(const RectI&) const = default;
};
