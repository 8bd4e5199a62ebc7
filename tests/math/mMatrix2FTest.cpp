#include <gtest/gtest.h>

#include "math/mMatrix2F.h"
#include "math/mRectF.h"

TEST(Matrix2F, PositiveAngleTurnsClockwiseOnAYDownScreen)
{
   // Up (0, -1) turned by 90 degrees points right (+x).
   Point2F turned = Matrix2F::rotation(90.0f).apply({0.0f, -1.0f});
   EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
   EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
   Point2F back = Matrix2F::rotation(90.0f).applyInverse(turned);
   EXPECT_NEAR(back.x, 0.0f, 1e-6f);
   EXPECT_NEAR(back.y, -1.0f, 1e-6f);
   // A tiny angle is the exact identity.
   EXPECT_EQ(Matrix2F::rotation(1e-7f).apply({3.0f, 4.0f}), Point2F(3.0f, 4.0f));
}

TEST(RectF, OverlapNeedsAPositiveCommonArea)
{
   RectF a(0, 0, 10, 10);
   EXPECT_TRUE(a.overlaps(RectF(9, 9, 5, 5)));
   EXPECT_FALSE(a.overlaps(RectF(10, 0, 5, 5))); // shares an edge only
   EXPECT_FALSE(a.overlaps(RectF(0, 10, 5, 5)));
   EXPECT_FALSE(a.overlaps(RectF(std::nanf(""), 0, 5, 5)));
}
