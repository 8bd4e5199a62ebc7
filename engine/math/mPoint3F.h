#pragma once
// A point or direction in three dimensions; scripts see it as "x y z".
#include <cmath>

class Point3F
{
public:
   float x = 0.0f;
   float y = 0.0f;
   float z = 0.0f;

   constexpr Point3F() = default;
   constexpr Point3F(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

   constexpr void set(float x_, float y_, float z_)
   {
      x = x_;
      y = y_;
      z = z_;
   }

   constexpr Point3F operator+(const Point3F& b) const { return {x + b.x, y + b.y, z + b.z}; }
   constexpr Point3F operator-(const Point3F& b) const { return {x - b.x, y - b.y, z - b.z}; }
   constexpr Point3F operator*(float s) const { return {x * s, y * s, z * s}; }
   constexpr bool operator==(const Point3F&) const = default;

   constexpr float lenSquared() const { return x * x + y * y + z * z; }
   float len() const { return std::sqrt(lenSquared()); }

   /// Unit length; a zero vector has no direction and becomes +z, which keeps
   /// rotation axes built from it usable.
   void normalize()
   {
      float squared = lenSquared();
      if (squared == 0.0f)
      {
         set(0.0f, 0.0f, 1.0f);
         return;
      }
      float factor = 1.0f / std::sqrt(squared);
      x *= factor;
      y *= factor;
      z *= factor;
   }

   static constexpr float dot(const Point3F& a, const Point3F& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
   static constexpr Point3F cross(const Point3F& a, const Point3F& b)
   {
      return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
   }
};
