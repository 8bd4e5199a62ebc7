/*
 * Finds the real roots of polynomials up to degree four in single precision, plus two scalar
 * helpers. The solvers reduce to one another: when the leading coefficient counts as zero under
 * isZero, a quartic drops to solveCubic and a cubic drops to solveQuadratic. solveQuartic also
 * uses solveCubic for its resolvent and two solveQuadratic calls for its factors. Each solver
 * returns the root count and sorts the roots it writes.
 */
#include "math/mMathFn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Math
{
float cubeRoot(float value)
{
   const float third = 1.0f / 3.0f;
   // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken
   // outside: cubeRoot(-8) is -pow(8, 1/3), which is -2.
   return value < 0.0f ? -std::pow(-value, third) : std::pow(value, third);
}

int32_t floatToInt(float value)
{
   // Written as a negated range test so that NaN, which fails every comparison, also falls into
   // the INT32_MIN branch; 2^31 itself is outside the range.
   if (!(value >= -2147483648.0f && value < 2147483648.0f))
      return std::numeric_limits<int32_t>::min();
   return static_cast<int32_t>(value);
}

int solveQuadratic(float a, float b, float c, std::span<float, 2> roots)
{
   // With a counted as zero the equation is linear; if b is zero too it reports no root, even when
   // c is zero.
   if (isZero(a))
   {
      if (isZero(b))
         return 0;
      roots[0] = -c / b;
      return 1;
   }
   float discriminant = b * b - 4.0f * a * c;
   // A discriminant near zero gives one double root: a=1, b=-2, c=1 yields the single root 1.
   if (isZero(discriminant))
   {
      roots[0] = -b / (2.0f * a);
      return 1;
   }
   if (discriminant < 0.0f)
      return 0;
   float root = std::sqrt(discriminant);
   float first = (-b - root) / (2.0f * a);
   float second = (-b + root) / (2.0f * a);
   // A negative a reverses the order of the two formulas, so min and max restore ascending order.
   roots[0] = std::min(first, second);
   roots[1] = std::max(first, second);
   return 2;
}

int solveCubic(float a, float b, float c, float d, std::span<float, 3> roots)
{
   if (isZero(a))
      return solveQuadratic(b, c, d, roots.first<2>());

   // Normal form x³ + A·x² + B·x + C, then x = t − A/3 removes the square:
   // t³ + 3p·t + 2q = 0.
   float A = b / a;
   float B = c / a;
   float C = d / a;
   float sqA = A * A;
   float p = (B - sqA / 3.0f) / 3.0f;
   float q = (0.074074075f * sqA * A - A * B / 3.0f + C) / 2.0f;
   float cubeP = p * p * p;
   float discriminant = q * q + cubeP;

   int count;
   if (isZero(discriminant))
   {
      if (isZero(q))
      {
         roots[0] = 0.0f;
         count = 1;
      }
      else
      {
         // Here q² = -p³, giving a single root 2u and a double root -u: for t³ - 3t + 2 (p = -1, q
         // = 1), u = -1 gives -2 and 1.
         float u = cubeRoot(-q);
         roots[0] = 2.0f * u;
         roots[1] = -u;
         count = 2;
      }
   }
   else if (discriminant < 0.0f)
   {
      // Three real roots. The cosine's argument is below 1 in exact
      // arithmetic; rounding may push it past, where acos has no value.
      float cosine = std::clamp(-q / std::sqrt(-cubeP), -1.0f, 1.0f);
      float phi = std::acos(cosine) / 3.0f;
      float t = 2.0f * std::sqrt(-p);
      roots[0] = t * std::cos(phi);
      roots[1] = -t * std::cos(phi + kPi / 3.0f);
      roots[2] = -t * std::cos(phi - kPi / 3.0f);
      count = 3;
   }
   else
   {
      // A positive discriminant leaves one real root, given by the sum of two real cube roots.
      float root = std::sqrt(discriminant);
      roots[0] = cubeRoot(root - q) - cubeRoot(root + q);
      count = 1;
   }

   // Undo x = t - A/3 for every root found.
   float shift = A / 3.0f;
   for (int i = 0; i < count; ++i)
      roots[static_cast<size_t>(i)] -= shift;
   // The trigonometric and double-root branches do not produce ascending order, so the roots are
   // sorted.
   std::sort(roots.begin(), roots.begin() + count);
   return count;
}

int solveQuartic(float a, float b, float c, float d, float e, std::span<float, 4> roots)
{
   if (isZero(a))
      return solveCubic(b, c, d, e, roots.first<3>());

   // Normal form, then x = y − A/4 removes the cube: y⁴ + p·y² + q·y + r = 0.
   float A = b / a;
   float B = c / a;
   float C = d / a;
   float D = e / a;
   float sqA = A * A;
   float p = -3.0f * sqA / 8.0f + B;
   float q = sqA * A / 8.0f - A * B / 2.0f + C;
   float r = -3.0f * sqA * sqA / 256.0f + sqA * B / 16.0f - A * C / 4.0f + D;

   int count;
   if (isZero(r))
   {
      // y·(y³ + p·y + q) = 0
      count = solveCubic(1.0f, 0.0f, p, q, roots.first<3>());
      // y = 0 is the extra root; it is appended after the cubic's roots and moved into place by
      // the sort below.
      roots[static_cast<size_t>(count++)] = 0.0f;
   }
   else
   {
      // Factor into two quadratics through a root of the resolvent cubic.
      std::array<float, 3> resolvent{};
      solveCubic(1.0f, -p / 2.0f, -r, r * p / 2.0f - q * q / 8.0f, resolvent);
      // solveCubic sorts its output, so this is the smallest real root of the resolvent.
      float z = resolvent[0];

      float u = z * z - r;
      float v = 2.0f * z - p;
      // Both square roots must be real for the split into real quadratics; a clearly negative u or
      // v ends the solve with no roots.
      if (isZero(u))
         u = 0.0f;
      else if (u > 0.0f)
         u = std::sqrt(u);
      else
         return 0;
      if (isZero(v))
         v = 0.0f;
      else if (v > 0.0f)
         v = std::sqrt(v);
      else
         return 0;

      // The sign of v follows q so that the product of the two factors reproduces the q·y term.
      float sv = q < 0.0f ? -v : v;
      count = solveQuadratic(1.0f, sv, z - u, roots.first<2>());
      std::array<float, 2> second{};
      // The second factor's roots are appended after the first's; the sort below merges them.
      int more = solveQuadratic(1.0f, -sv, z + u, second);
      for (int i = 0; i < more; ++i)
         roots[static_cast<size_t>(count++)] = second[static_cast<size_t>(i)];
   }

   float shift = A / 4.0f;
   for (int i = 0; i < count; ++i)
      roots[static_cast<size_t>(i)] -= shift;
   std::sort(roots.begin(), roots.begin() + count);
   return count;
}
} // namespace Math
