#pragma once
// A point or direction in the plane; scripts see it as "x y".
#include <cmath>

class Point2F
{
public:
   float x = 0.0f;
   float y = 0.0f;

   constexpr Point2F() = default;
   constexpr Point2F(float x_, float y_) : x(x_), y(y_) {}

   constexpr void set(float x_, float y_)
   {
      x = x_;
      y = y_;
   }

   constexpr Point2F operator+(const Point2F& b) const { return {x + b.x, y + b.y}; }
   constexpr Point2F operator-(const Point2F& b) const { return {x - b.x, y - b.y}; }
   constexpr Point2F operator-() const { return {-x, -y}; }
   constexpr Point2F operator*(float s) const { return {x * s, y * s}; }
   constexpr Point2F& operator+=(const Point2F& b)
   {
      x += b.x;
      y += b.y;
      return *this;
   }
   constexpr Point2F& operator-=(const Point2F& b)
   {
      x -= b.x;
      y -= b.y;
      return *this;
   }
   constexpr Point2F& operator*=(float s)
   {
      x *= s;
      y *= s;
      return *this;
   }
   constexpr bool operator==(const Point2F&) const = default;

   constexpr float dot(const Point2F& b) const { return x * b.x + y * b.y; }
   /// z of the 3D cross product: positive when b turns clockwise from this
   /// on a y-down screen.
   constexpr float cross(const Point2F& b) const { return x * b.y - y * b.x; }
   constexpr float lenSquared() const { return x * x + y * y; }
   float len() const { return std::sqrt(lenSquared()); }
   bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};
