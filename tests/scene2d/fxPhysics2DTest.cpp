/*
 * Tests an fxPhysics2D body on its own. It covers how sizes, primitive polygons and custom
 * polygons are stored, the mass and inertia they give, and how velocities are clamped and rounded.
 * It also covers how update applies velocity, impulses, force scale, damping and rotation.
 * makeBody gives an initialised 10 x 10 body of mass 1. Static bodies, suppressed bodies and
 * bodies never initialised are shown to stay put or to refuse with a console message.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene2d/fxPhysics2D.h"
#include "support/consoleCapture.h"

namespace
{
fxPhysics2D makeBody()
{
   fxPhysics2D body;
   body.initialise(1);
   body.setSize({10.0f, 10.0f});
   return body;
}
} // namespace

TEST(fxPhysics2D, SizesAtOrBelowTheEpsilonAreStoredAsTwoMillionths)
{
   // Negative, NaN, zero and 5e-7 widths all become 2e-6, while 1e-6 itself is kept. The half size
   // follows the stored value.
   struct Case
   {
      float in;
      float stored;
   } cases[] = {{0.0f, 2e-6f}, {-5.0f, 2e-6f}, {5e-7f, 2e-6f}, {1e-6f, 1e-6f}, {std::nanf(""), 2e-6f}, {3.0f, 3.0f}};
   for (const Case& c : cases)
   {
      fxPhysics2D body = makeBody();
      body.setSize({c.in, 4.0f});
      EXPECT_FLOAT_EQ(body.getSize().x, c.stored) << c.in;
      EXPECT_FLOAT_EQ(body.getHalfSize().x, c.stored * 0.5f) << c.in;
   }
}

TEST(fxPhysics2D, PrimitivePolygons)
{
   fxPhysics2D body = makeBody();
   // Two points lie on the local y axis at -1 and 1; a single point sits at the origin.
   ASSERT_TRUE(body.setCollisionPolyPrimitive(2));
   ASSERT_EQ(body.getPolygonCount(), 2u);
   EXPECT_NEAR(body.getLocalPoint(0).x, 0.0f, 1e-6f);
   EXPECT_NEAR(body.getLocalPoint(0).y, -1.0f, 1e-6f);
   EXPECT_NEAR(body.getLocalPoint(1).y, 1.0f, 1e-6f);
   ASSERT_TRUE(body.setCollisionPolyPrimitive(1));
   EXPECT_EQ(body.getLocalPoint(0), Point2F(0.0f, 0.0f));

   ConsoleCapture capture;
   // Counts of 0, -3 and 65 are refused and leave the one-point polygon in place.
   for (int bad : {0, -3, 65})
   {
      EXPECT_FALSE(body.setCollisionPolyPrimitive(bad));
      EXPECT_EQ(body.getPolygonCount(), 1u);
   }
   EXPECT_NE(capture.text().find("Cannot generate a 65 edged collision polygon.  Maximum is 64!"), std::string::npos);
   EXPECT_NE(capture.text().find("Cannot generate a 0 edged collision polygon."), std::string::npos);
}

TEST(fxPhysics2D, CustomPolygonsFallBackToTheSquare)
{
   // A refused polygon still returns true. The body falls back to the four-point square, whose
   // third point is (1, 1), and the convexity message is printed even for a list that is merely
   // too short.
   struct Case
   {
      int count;
      const char* points;
      bool kept;
   } cases[] = {
      {3, "0 -1 1 1 -1 1", true},            // clockwise triangle
      {3, "0 -1 -1 1 1 1", true},            // the other winding
      {4, "-1 -1 1 -1 0 0 -1 1", false},     // a reflex vertex
      {3, "0 -1 1 1", false},                 // fewer than 2n numbers
   };
   for (const Case& c : cases)
   {
      fxPhysics2D body = makeBody();
      ConsoleCapture capture;
      ASSERT_TRUE(body.setCollisionPolyCustom(c.count, c.points));
      if (c.kept)
      {
         EXPECT_EQ(body.getPolygonCount(), static_cast<uint32_t>(c.count)) << c.points;
         EXPECT_TRUE(capture.lines().empty());
      }
      else
      {
         EXPECT_EQ(body.getPolygonCount(), 4u) << c.points;
         EXPECT_EQ(body.getLocalPoint(2), Point2F(1.0f, 1.0f));
         EXPECT_NE(capture.text().find("Polygon is not convex!  Defaulting to Quad!"), std::string::npos);
      }
   }
}

TEST(fxPhysics2D, MassPropertiesOfTheSquareAndTheSegment)
{
   fxPhysics2D body = makeBody();
   // A 10 x 10 square at density 0.01: twice the area 200, mass 1.
   EXPECT_FLOAT_EQ(body.getMass(), 1.0f);
   EXPECT_FLOAT_EQ(body.getInverseMass(), 1.0f);
   EXPECT_GT(body.getInertia(), 0.0f);

   // Two points through the centre: no cross products, so no inertia (not NaN).
   body.setCollisionPolyPrimitive(2);
   // The two-point segment has mass 0.05. The spin and angular impulse that follow must leave
   // rotation and position finite.
   EXPECT_FLOAT_EQ(body.getMass(), 0.05f);
   EXPECT_EQ(body.getInertia(), 0.0f);
   EXPECT_EQ(body.getInverseInertia(), 0.0f);
   body.setAngularVelocity(10.0f);
   body.applyAngularImpulse(3.0f);
   body.update(0.01f);
   EXPECT_TRUE(std::isfinite(body.getRotation()));
   EXPECT_TRUE(body.getPosition().isFinite());

   body.setDensity(0.0f);
   EXPECT_TRUE(body.isStatic());
   EXPECT_EQ(body.getInverseMass(), 0.0f);
}

TEST(fxPhysics2D, VelocitiesAreClampedAndRounded)
{
   fxPhysics2D body = makeBody();
   // A cap of 10 scales (30, 40), length 50, by 0.2 to (6, 8), keeping its direction.
   body.setMaxLinearVelocity(10.0f);
   body.setLinearVelocity({30.0f, 40.0f});
   EXPECT_FLOAT_EQ(body.getLinearVelocity().x, 6.0f);
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 8.0f);
   // Below a minimum speed of 5, a speed of 3 becomes zero.
   body.setMinLinearVelocity(5.0f);
   body.setLinearVelocity({3.0f, 0.0f});
   EXPECT_EQ(body.getLinearVelocity(), Point2F(0.0f, 0.0f));
   body.setMinLinearVelocity(0.0f);
   // The expectation is six-decimal rounding: 1.23456789 becomes 1.234568.
   body.setLinearVelocity({1.23456789f, 0.0f});
   EXPECT_FLOAT_EQ(body.getLinearVelocity().x, 1.234568f);

   body.setMaxAngularVelocity(100.0f);
   // Angular speed keeps its sign when clamped, so -250 becomes -100; 4 under a minimum of 5
   // becomes 0.
   body.setAngularVelocity(-250.0f);
   EXPECT_FLOAT_EQ(body.getAngularVelocity(), -100.0f);
   body.setMinAngularVelocity(5.0f);
   body.setAngularVelocity(4.0f);
   EXPECT_EQ(body.getAngularVelocity(), 0.0f);
}

TEST(fxPhysics2D, UpdateMovesByTheVelocityBeforeThisStepsImpulse)
{
   fxPhysics2D body = makeBody(); // mass 1
   // Position moves by the velocity held before the step, 10 x 0.1 = 1 in x and nothing in y. The
   // impulse of 5 on mass 1 then adds 5 to the y velocity and is used up, so the next update
   // leaves it at 5.
   body.setLinearVelocity({10.0f, 0.0f});
   body.applyImpulse({0.0f, 5.0f});
   body.update(0.1f);
   EXPECT_FLOAT_EQ(body.getPosition().x, 1.0f);
   EXPECT_FLOAT_EQ(body.getPosition().y, 0.0f);
   // The impulse changes the velocity by impulse / mass, once.
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 5.0f);
   body.update(0.1f);
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 5.0f);

   // A force scale of 2 doubles the next impulse: 1 becomes 2, taking the y velocity from 5 to 7.
   body.setForceScale(2.0f);
   body.applyImpulse({0.0f, 1.0f});
   body.update(0.1f);
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 7.0f);
}

TEST(fxPhysics2D, DampingAndRotation)
{
   fxPhysics2D body = makeBody();
   // Velocities are scaled by 1 - damping x dt, so 2 x 0.1 = 0.2 leaves 8 of 10. Over dt 1 the
   // factor would be -1, and the result is clamped to 0 instead.
   body.setDamping(2.0f);
   body.setLinearVelocity({10.0f, 0.0f});
   body.setAngularVelocity(10.0f);
   body.update(0.1f); // k = 0.2
   EXPECT_FLOAT_EQ(body.getLinearVelocity().x, 8.0f);
   EXPECT_FLOAT_EQ(body.getAngularVelocity(), 8.0f);
   // Damping never reverses a motion.
   body.update(1.0f);
   EXPECT_EQ(body.getLinearVelocity().x, 0.0f);
   EXPECT_EQ(body.getAngularVelocity(), 0.0f);

   fxPhysics2D turning = makeBody();
   // 90 per second for 0.5 s is 45, which is stored negated as -45.
   turning.setAutoRotation(90.0f); // user degrees per second
   turning.update(0.5f);
   EXPECT_FLOAT_EQ(turning.getRotation(), -45.0f);
   // -725 is brought into range by whole turns: -725 + 720 = -5.
   turning.setRotation(-725.0f);
   turning.update(0.0f);
   EXPECT_FLOAT_EQ(turning.getRotation(), -5.0f);
}

TEST(fxPhysics2D, StaticBodiesAreZeroedAndSuppressStopsMotion)
{
   fxPhysics2D body = makeBody();
   body.setLinearVelocity({3.0f, 4.0f});
   // Density 0 makes the body static. The impulse is dropped at once, and update zeroes the
   // velocity set earlier without moving the body.
   body.setDensity(0.0f);
   body.applyImpulse({100.0f, 0.0f});
   EXPECT_EQ(body.getLinearImpulse(), Point2F(0.0f, 0.0f));
   body.update(0.1f);
   EXPECT_EQ(body.getLinearVelocity(), Point2F(0.0f, 0.0f));
   EXPECT_EQ(body.getPosition(), Point2F(0.0f, 0.0f));

   fxPhysics2D suppressed = makeBody();
   suppressed.setLinearVelocity({3.0f, 4.0f});
   // Suppression marks the body at rest, drops the impulse and keeps it in place despite its
   // velocity.
   suppressed.setPhysicsSuppress(true);
   EXPECT_TRUE(suppressed.getAtRest());
   suppressed.applyImpulse({1.0f, 0.0f});
   suppressed.update(0.1f);
   EXPECT_EQ(suppressed.getLinearImpulse(), Point2F(0.0f, 0.0f));
   EXPECT_EQ(suppressed.getPosition(), Point2F(0.0f, 0.0f));

   ConsoleCapture capture;
   fxPhysics2D unbound;
   unbound.update(0.1f);
   EXPECT_NE(capture.text().find("fxPhysics2D::update() - Cannot proceed without initialisation!"), std::string::npos);
}
