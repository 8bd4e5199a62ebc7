/*
 * Converts rotations given as angle-axis, Euler angles or a matrix into a quaternion, and turns a
 * quaternion back into a 4 x 4 matrix. set(const MatrixF&) and toMatrix use the same sign layout
 * for the off-diagonal elements.
 */
#include "math/mQuatF.h"

#include <cmath>

#include "math/mAngAxisF.h"

QuatF& QuatF::set(const AngAxisF& aa)
{
   // Half angle: the quaternion rotates by twice the angle its w and vector part encode.
   float half = aa.angle * 0.5f;
   float s = std::sin(half);
   x = aa.axis.x * s;
   y = aa.axis.y * s;
   z = aa.axis.z * s;
   w = std::cos(half);
   return *this;
}

QuatF& QuatF::setEuler(const Point3F& e)
{
   // Negated half angles: the engine's angles turn the other way round.
   float hx = -e.x * 0.5f;
   float hy = -e.y * 0.5f;
   float hz = -e.z * 0.5f;
   float sx = std::sin(hx), cx = std::cos(hx);
   float sy = std::sin(hy), cy = std::cos(hy);
   float sz = std::sin(hz), cz = std::cos(hz);
   x = sx * cy * cz + cx * sy * sz;
   y = cx * sy * cz - sx * cy * sz;
   z = cx * cy * sz - sx * sy * cz;
   w = cx * cy * cz + sx * sy * sz;
   return *this;
}

QuatF& QuatF::set(const MatrixF& mat)
{
   float trace = mat(0, 0) + mat(1, 1) + mat(2, 2);
   // A positive trace means w is the largest component, so dividing by it is well conditioned.
   if (trace > 0.0f)
   {
      // For a unit rotation, trace + 1 is 4w², so s is 2w; the identity has trace 3, which gives s
      // = 2 and w = 1.
      float s = std::sqrt(trace + 1.0f);
      w = s * 0.5f;
      float twoS = 2.0f * s;
      x = (mat(1, 2) - mat(2, 1)) / twoS;
      y = (mat(2, 0) - mat(0, 2)) / twoS;
      z = (mat(0, 1) - mat(1, 0)) / twoS;
      return *this;
   }

   // Work from the largest diagonal element, where the division is safest.
   int i = 0;
   if (mat(1, 1) > mat(0, 0))
      i = 1;
   if (mat(2, 2) > mat(i, i))
      i = 2;
   // j and k are the other two axes in cyclic order, for example i = 2 gives j = 0 and k = 1.
   int j = (i + 1) % 3;
   int k = (j + 1) % 3;
   float s = std::sqrt(mat(i, i) - (mat(j, j) + mat(k, k)) + 1.0f);
   float q[3];
   q[i] = s * 0.5f;
   float twoS = 2.0f * s;
   q[j] = (mat(i, j) + mat(j, i)) / twoS;
   q[k] = (mat(i, k) + mat(k, i)) / twoS;
   w = (mat(j, k) - mat(k, j)) / twoS;
   x = q[0];
   y = q[1];
   z = q[2];
   return *this;
}

MatrixF QuatF::toMatrix() const
{
   MatrixF mat = MatrixF::makeIdentity();
   // A negligible vector part is treated as no rotation.
   if (x * x + y * y + z * z < 1e-19f)
      return mat;
   float xs = x * 2.0f, ys = y * 2.0f, zs = z * 2.0f;
   float wx = w * xs, wy = w * ys, wz = w * zs;
   float xx = x * xs, xy = y * xs, xz = z * xs;
   float yy = y * ys, yz = z * ys, zz = z * zs;
   mat(0, 0) = 1.0f - (yy + zz);
   // Here m(0,1) - m(1,0) is 4wz, which set(const MatrixF&) divides by 4w to recover z.
   mat(0, 1) = xy + wz;
   mat(0, 2) = xz - wy;
   mat(1, 0) = xy - wz;
   mat(1, 1) = 1.0f - (xx + zz);
   mat(1, 2) = yz + wx;
   mat(2, 0) = xz + wy;
   mat(2, 1) = yz - wx;
   mat(2, 2) = 1.0f - (xx + yy);
   return mat;
}
