#pragma once
// A rotation as an axis and an angle in radians, the form scripts write.
#include "math/mMatrixF.h"
#include "math/mPoint3F.h"

class QuatF;

class AngAxisF
{
public:
   Point3F axis{1.0f, 0.0f, 0.0f};
   float angle = 0.0f;

   constexpr AngAxisF() = default;
   constexpr AngAxisF(const Point3F& axis_, float angle_) : axis(axis_), angle(angle_) {}

   /// From a quaternion; a rotation by nothing gets the axis (1, 0, 0).
   AngAxisF& set(const QuatF& q);
   /// Through the quaternion of this axis and angle.
   MatrixF toMatrix() const;
};
