#pragma once
// A rotation as a quaternion (x, y, z vector part, w scalar part). Every
// rotation text a script passes goes through here on its way to a matrix.
#include "math/mMatrixF.h"
#include "math/mPoint3F.h"

class AngAxisF;

class QuatF
{
public:
   float x = 0.0f;
   float y = 0.0f;
   float z = 0.0f;
   float w = 1.0f;

   constexpr QuatF() = default;
   constexpr QuatF(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

   /// The axis is used as given: a longer axis scales the vector part.
   QuatF& set(const AngAxisF& aa);
   /// Euler angles in radians (x, y, z).
   QuatF& setEuler(const Point3F& e);
   /// The rotation block of a matrix.
   QuatF& set(const MatrixF& mat);

   /// The 4 x 4 rotation (identity when the vector part is negligible).
   MatrixF toMatrix() const;
};
