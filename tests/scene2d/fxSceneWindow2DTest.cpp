/*
 * Checks the scene window's camera math as free functions. computeView turns an area, a zoom, a
 * view limit and a control size into clip bounds, a view rectangle and a world-per-pixel scale.
 * interpolate blends two values linearly or along an S-curve. Each case is checked per component,
 * and the view rectangle must span exactly clipMin to clipMax.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene2d/fxSceneWindow2D.h"

namespace
{
using Camera = fxSceneWindow2D::CameraView;
using Limit = fxSceneWindow2D::ViewLimit;

struct ViewCase
{
   const char* name;
   RectF area;
   float zoom;
   Limit limit;
   Point2I extent;
   Point2F clipMin;
   Point2F clipMax;
   Point2F scale;
};

// Scale is view width over control width: 100 / 640 = 0.15625. Zoom 2 halves the 100 x 75 view
// about its centre (50, 37.5), giving 25..75 by 18.75..56.25. A limit from -20 to 50 is narrower
// than the view, so the view is centred on it at 15: -35..65. Wider limits shift the view inside
// instead: 0..100 becomes 10..110, and 400..500 comes back to 350..450.
TEST(SceneWindowCamera, DerivedViewFollowsZoomLimitAndSize)
{
   const float inf = std::numeric_limits<float>::infinity();
   const ViewCase cases[] = {
      {"plain", {0, 0, 100, 75}, 1.0f, {}, {640, 480}, {0, 0}, {100, 75}, {0.15625f, 0.15625f}},
      {"zoom 2 halves the view about the centre", {0, 0, 100, 75}, 2.0f, {}, {640, 480}, {25, 18.75f}, {75, 56.25f},
       {0.078125f, 0.078125f}},
      // A zoom of 0 or below is used as it is; a view that is not above 0 becomes 1 x 1.
      {"zoom 0 gives a unit view", {0, 0, 100, 75}, 0.0f, {}, {100, 100}, {50, 37.5f}, {51, 38.5f}, {0.01f, 0.01f}},
      {"limit narrower than the view centres it", {0, 0, 100, 75}, 1.0f, {true, {-20, 0}, {50, 75}}, {640, 480},
       {-35, 0}, {65, 75}, {0.15625f, 0.15625f}},
      {"limit wider than the view pushes it inside", {0, 0, 100, 75}, 1.0f, {true, {10, 0}, {500, 75}}, {640, 480},
       {10, 0}, {110, 75}, {0.15625f, 0.15625f}},
      {"limit on the far side pulls it back", {400, 0, 100, 75}, 1.0f, {true, {10, 0}, {450, 75}}, {640, 480},
       {350, 0}, {450, 75}, {0.15625f, 0.15625f}},
      // A control of no size would divide by zero.
      {"empty control scales by 1", {0, 0, 100, 75}, 1.0f, {}, {0, 0}, {0, 0}, {100, 75}, {1, 1}},
      // A zoom so small that 1 / zoom overflows must not carry the view to infinity.
      {"overflowing zoom stays finite", {5, 6, 100, 75}, 1e-45f, {}, {10, 10}, {5, 6}, {6, 7}, {0.1f, 0.1f}},
      {"infinite zoom", {5, 6, 100, 75}, inf, {}, {10, 10}, {55, 43.5f}, {56, 44.5f}, {0.1f, 0.1f}},
   };
   for (const ViewCase& c : cases)
   {
      Camera camera;
      camera.area = c.area;
      camera.zoom = c.zoom;
      fxSceneWindow2D::computeView(camera, c.limit, c.extent);
      EXPECT_FLOAT_EQ(camera.clipMin.x, c.clipMin.x) << c.name;
      EXPECT_FLOAT_EQ(camera.clipMin.y, c.clipMin.y) << c.name;
      EXPECT_FLOAT_EQ(camera.clipMax.x, c.clipMax.x) << c.name;
      EXPECT_FLOAT_EQ(camera.clipMax.y, c.clipMax.y) << c.name;
      EXPECT_FLOAT_EQ(camera.scale.x, c.scale.x) << c.name;
      EXPECT_FLOAT_EQ(camera.scale.y, c.scale.y) << c.name;
      EXPECT_EQ(camera.view, RectF(camera.clipMin, camera.clipMax - camera.clipMin)) << c.name;
   }
}

// Linear clamps t to 0..1, so -0.5 and 2 give the end values and 0.25 gives 10 + 0.25 x 20 = 15.
TEST(SceneWindowCamera, InterpolationModes)
{
   using W = fxSceneWindow2D;
   const struct
   {
      float t;
      W::InterpolationMode mode;
      float expected;
   } cases[] = {
      {-0.5f, W::Linear, 10.0f}, {0.0f, W::Linear, 10.0f}, {0.25f, W::Linear, 15.0f},
      {1.0f, W::Linear, 30.0f},  {2.0f, W::Linear, 30.0f},
      // The S-curve is symmetric about the middle and flat at the ends.
      {0.5f, W::Slerp, 20.0f},   {0.0f, W::Slerp, 10.0f},  {1.0f, W::Slerp, 30.0f},
      {0.25f, W::Slerp, 10.0f + 20.0f / (std::exp(7.5f) + 1.0f)},
   };
   for (const auto& c : cases)
      EXPECT_NEAR(W::interpolate(10.0f, 30.0f, c.t, c.mode), c.expected, 1e-4f) << c.t << " mode " << c.mode;
}
} // namespace
