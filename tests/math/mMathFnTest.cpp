/*
 * Checks the polynomial root solvers and two scalar helpers against hand-worked answers. Each
 * solver test runs a table of RootCase rows through its solver with a fixed-size output array,
 * then hands the count and array to expectRoots, which compares the count first and then each root
 * in ascending order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "math/mMathFn.h"

namespace
{
struct RootCase
{
   std::vector<float> coefficients; // highest power first
   std::vector<float> roots;        // ascending
   float tolerance;
};

// ASSERT_EQ here only leaves this helper, so a wrong count skips the root checks for that row
// while the calling loop goes on to the next row; roots must hold at least c.roots.size() entries,
// which the callers' array sizes cover.
void expectRoots(const RootCase& c, int count, std::span<const float> roots)
{
   ASSERT_EQ(count, static_cast<int>(c.roots.size())) << "first coefficient " << c.coefficients[0];
   for (size_t i = 0; i < c.roots.size(); ++i)
      EXPECT_NEAR(roots[i], c.roots[i], c.tolerance) << "root " << i;
}
} // namespace

TEST(MathSolvers, QuadraticRootsAscending)
{
   // Worked row: x^2 - 3x + 2 = (x - 1)(x - 2), so two roots, 1 then 2; the rows with tolerance 0
   // expect the exact float values.
   const RootCase cases[] = {
      {{1, -3, 2}, {1, 2}, 0},
      {{-1, 3, -2}, {1, 2}, 0}, // negative leading term still ascending
      {{0, 2, -4}, {2}, 0},     // linear
      {{0, 0, 5}, {}, 0},       // constant
      {{1, 0, 1}, {}, 0},
      {{1, -2, 1}, {1}, 0},     // double root
      {{1e-9f, 2, -4}, {2}, 0}, // a leading term below the tolerance is zero
   };
   for (const RootCase& c : cases)
   {
      std::array<float, 2> roots{};
      int count = Math::solveQuadratic(c.coefficients[0], c.coefficients[1], c.coefficients[2], roots);
      expectRoots(c, count, roots);
   }
}

TEST(MathSolvers, CubicRootsAscending)
{
   const RootCase cases[] = {
      {{1, -6, 11, -6}, {1, 2, 3}, 1e-4f},
      {{2, -12, 22, -12}, {1, 2, 3}, 1e-4f},
      {{1, 0, 0, -8}, {2}, 1e-5f},       // one real root, through the cube roots
      {{1, 0, 0, 8}, {-2}, 1e-5f},       // cube root of a negative number
      {{1, -4, 5, -2}, {1, 2}, 1e-4f},   // double root at 1
      {{1, -3, 3, -1}, {1}, 1e-2f},      // triple root
      {{0, 1, -3, 2}, {1, 2}, 0},        // falls back to the quadratic
   };
   for (const RootCase& c : cases)
   {
      std::array<float, 3> roots{};
      int count = Math::solveCubic(c.coefficients[0], c.coefficients[1], c.coefficients[2], c.coefficients[3], roots);
      expectRoots(c, count, roots);
   }
}

TEST(MathSolvers, QuarticRootsAscending)
{
   // Worked row: x^4 - 5x^2 + 4x = x(x - 1)(x^2 + x - 4), and the quadratic factor gives (-1 ±
   // sqrt 17) / 2, about -2.5615528 and 1.5615528.
   const RootCase cases[] = {
      {{1, -10, 35, -50, 24}, {1, 2, 3, 4}, 1e-3f},
      {{1, 0, -5, 4, 0}, {-2.5615528f, 0, 1, 1.5615528f}, 1e-4f}, // no constant: the root 0 joins the cubic's
      {{1, 0, 0, 0, 1}, {}, 0},                                 // no real roots
      {{1, 0, -5, 0, 4}, {-2, -1, 1, 2}, 1e-3f},
      {{0, 1, -6, 11, -6}, {1, 2, 3}, 1e-4f},                   // falls back to the cubic
   };
   for (const RootCase& c : cases)
   {
      std::array<float, 4> roots{};
      int count = Math::solveQuartic(c.coefficients[0], c.coefficients[1], c.coefficients[2], c.coefficients[3],
                                     c.coefficients[4], roots);
      expectRoots(c, count, roots);
   }
}

TEST(MathFn, FloatToIntTruncatesAndGivesIntMinOutsideTheRange)
{
   const float nan = std::numeric_limits<float>::quiet_NaN();
   // 2147483520 is the largest float below 2^31, so it is the top value that still converts; 2^31
   // itself, anything lower than -2^31 and NaN all give INT32_MIN, which -2^31 also gives as its
   // own exact value.
   const struct
   {
      float value;
      int32_t expected;
   } cases[] = {
      {1.9f, 1},          {-1.9f, -1},          {-2147483648.0f, INT32_MIN}, {2147483520.0f, 2147483520},
      {2147483648.0f, INT32_MIN}, {-3e9f, INT32_MIN}, {nan, INT32_MIN},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Math::floatToInt(c.value), c.expected) << c.value;
}

TEST(MathFn, CubeRootKeepsTheSign)
{
   EXPECT_NEAR(Math::cubeRoot(27.0f), 3.0f, 1e-5f);
   EXPECT_NEAR(Math::cubeRoot(-27.0f), -3.0f, 1e-5f);
   EXPECT_EQ(Math::cubeRoot(0.0f), 0.0f);
}
