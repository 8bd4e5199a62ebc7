#pragma once
// A 2x2 rotation in world conventions (y down): a positive angle turns a
// vector clockwise on screen.
#include <cmath>

#include "math/mMathFn.h"
#include "math/mPoint2F.h"

class Matrix2F
{
public:
   // Row-major: (x, y) -> (m00 x + m01 y, m10 x + m11 y).
   float m00 = 1.0f, m01 = 0.0f;
   float m10 = 0.0f, m11 = 1.0f;

   constexpr Matrix2F() = default;

   /// The standard rotation by `degrees`; an angle within 1e-6 of zero gives
   /// the exact identity, so unrotated objects keep exact corners.
   static Matrix2F rotation(float degrees)
   {
      Matrix2F m;
      if (std::fabs(degrees) < 1e-6f)
         return m;
      float radians = degrees * (Math::kPi / 180.0f);
      float s = std::sin(radians);
      float c = std::cos(radians);
      m.m00 = c;
      m.m01 = -s;
      m.m10 = s;
      m.m11 = c;
      return m;
   }

   constexpr Point2F apply(const Point2F& v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
   /// The inverse of a rotation is its transpose.
   constexpr Point2F applyInverse(const Point2F& v) const { return {m00 * v.x + m10 * v.y, m01 * v.x + m11 * v.y}; }
   constexpr Matrix2F transposed() const
   {
      Matrix2F t;
      t.m00 = m00;
      t.m01 = m10;
      t.m10 = m01;
      t.m11 = m11;
      return t;
   }
};
