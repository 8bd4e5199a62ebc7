#pragma once
// A 4 x 4 transform, row-major, applied to column vectors: the rotation sits
// in the upper 3 x 3 block and the translation in the fourth column.
#include <array>
#include <cstddef>

#include "math/mPoint3F.h"

class MatrixF
{
public:
   /// Row-major elements; element (row, column) is m[row * 4 + column].
   std::array<float, 16> m{};

   /// A zero matrix; call identity() for the neutral transform.
   MatrixF() = default;
   static MatrixF makeIdentity();

   MatrixF& identity();
   float& operator()(int row, int column) { return m[static_cast<size_t>(row * 4 + column)]; }
   float operator()(int row, int column) const { return m[static_cast<size_t>(row * 4 + column)]; }

   Point3F getPosition() const { return {m[3], m[7], m[11]}; }
   void setPosition(const Point3F& p);
   Point3F getColumn(int column) const;

   /// a · b: applied to a point, b acts first.
   static MatrixF mul(const MatrixF& a, const MatrixF& b);
   /// The rotation block applied to a direction (no translation).
   Point3F mulV(const Point3F& v) const;
   /// Rotation then translation.
   Point3F mulP(const Point3F& p) const;
};
