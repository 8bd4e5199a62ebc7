#include "math/mAngAxisF.h"

#include <algorithm>
#include <cmath>

#include "math/mQuatF.h"

AngAxisF& AngAxisF::set(const QuatF& q)
{
   // A quaternion rebuilt from a float matrix can overshoot |w| = 1 by a
   // rounding step; clamping keeps the angle and axis finite.
   float w = std::clamp(q.w, -1.0f, 1.0f);
   angle = std::acos(w) * 2.0f;
   float s = std::sqrt(1.0f - w * w);
   if (s != 0.0f)
      axis.set(q.x / s, q.y / s, q.z / s);
   else
      axis.set(1.0f, 0.0f, 0.0f);
   return *this;
}

MatrixF AngAxisF::toMatrix() const
{
   return QuatF().set(*this).toMatrix();
}
