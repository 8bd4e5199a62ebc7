/*
 * Builds, combines and applies 4 x 4 transforms whose elements are read through operator()(row,
 * column).
 */
#include "math/mMatrixF.h"

MatrixF MatrixF::makeIdentity()
{
   MatrixF result;
   result.identity();
   return result;
}

MatrixF& MatrixF::identity()
{
   m.fill(0.0f);
   // The diagonal elements (i, i) sit at i·5.
   m[0] = m[5] = m[10] = m[15] = 1.0f;
   return *this;
}

void MatrixF::setPosition(const Point3F& p)
{
   m[3] = p.x;
   m[7] = p.y;
   m[11] = p.z;
}

Point3F MatrixF::getColumn(int column) const
{
   return {(*this)(0, column), (*this)(1, column), (*this)(2, column)};
}

MatrixF MatrixF::mul(const MatrixF& a, const MatrixF& b)
{
   MatrixF result;
   // Every element of result is overwritten, so its zero start does not matter.
   for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column)
      {
         float sum = 0.0f;
         for (int k = 0; k < 4; ++k)
            sum += a(row, k) * b(k, column);
         result(row, column) = sum;
      }
   return result;
}

Point3F MatrixF::mulV(const Point3F& v) const
{
   return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
           m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

Point3F MatrixF::mulP(const Point3F& p) const
{
   // Adds the translation column to the rotated point.
   return mulV(p) + getPosition();
}
