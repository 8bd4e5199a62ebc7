/*
 * Tests collision between fxPhysics2D bodies: swept tests and overlap tests through
 * processCollision, refused calls, contact points, positional correction, impulse resolution and
 * ray casts against a body's polygon. The box helper builds 10 x 10 bodies of mass 1, and the test
 * helper wraps processCollision in a CollisionRecord that lets both bodies respond. Contacts and
 * times found by processCollision feed mergeContacts and then correctPositions. The impulse cases
 * build their record by hand, so resolveCollision is checked on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene2d/fxPhysics2D.h"
#include "support/consoleCapture.h"

namespace
{
// A 10 x 10 box of mass 1 (density 0.01) at `position`.
fxPhysics2D box(Point2F position, Point2F velocity = {}, float rotation = 0.0f)
{
   // Builds an initialised body whose sides lie 5 units either side of position. The rotation is
   // passed to setRotation negated.
   fxPhysics2D body;
   body.initialise(1);
   body.setSize({10.0f, 10.0f});
   body.setPosition(position);
   body.setLinearVelocity(velocity);
   body.setRotation(0.0f - rotation);
   return body;
}

CollisionRecord test(fxPhysics2D& source, fxPhysics2D& destination, float dt, bool* collided = nullptr)
{
   // Runs processCollision on a record where both bodies may respond. The hit result goes back
   // through collided when a pointer is given, and it must agree with record.collided.
   CollisionRecord record;
   record.sourceBody = &source;
   record.destinationBody = &destination;
   record.sourceMayRespond = record.destinationMayRespond = true;
   bool hit = fxPhysics2D::processCollision(dt, record);
   if (collided)
      *collided = hit;
   EXPECT_EQ(hit, record.collided);
   return record;
}

void expectPoint(const Point2F& actual, const Point2F& expected, float tolerance, const std::string& what)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
   EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}
} // namespace

TEST(fxCollision2D, SweptBoxesMeetAtTheTimeOfImpact)
{
   // The source sits at the origin with its right side at x = 5. A destination at x = 11 has its
   // left side at 6, a gap of 1, which 10/s closes at time 0.1: inside a 0.2 step, but not inside
   // a 0.05 step that covers only 0.5. At y = 10.5 the destination's near side is at 5.5, clear of
   // the source's 5. At x = 9.5 the sides overlap by 0.5, reported as time -0.5. At x = 10 they
   // just touch at time 0, which still counts as a hit.
   struct Case
   {
      const char* name;
      Point2F destinationPosition;
      Point2F sourceVelocity;
      Point2F destinationVelocity;
      float dt;
      bool collides;
      float time;
      Point2F normal;
   } cases[] = {
      // A gap of 1 closed at 10 units per second.
      {"gap 1 at 10/s in a step of 0.2", {11.0f, 0.0f}, {10.0f, 0.0f}, {}, 0.2f, true, 0.1f, {-1.0f, 0.0f}},
      {"the same from below", {0.0f, 11.0f}, {0.0f, 10.0f}, {}, 0.2f, true, 0.1f, {0.0f, -1.0f}},
      {"both moving close twice as fast", {11.0f, 0.0f}, {5.0f, 0.0f}, {-5.0f, 0.0f}, 0.2f, true, 0.1f, {-1.0f, 0.0f}},
      {"the step ends first", {11.0f, 0.0f}, {10.0f, 0.0f}, {}, 0.05f, false, 0.0f, {}},
      {"moving apart", {11.0f, 0.0f}, {-10.0f, 0.0f}, {}, 0.2f, false, 0.0f, {}},
      {"passing by above", {11.0f, 10.5f}, {10.0f, 0.0f}, {}, 0.2f, false, 0.0f, {}},
      {"resting apart", {11.0f, 0.0f}, {}, {}, 0.2f, false, 0.0f, {}},
      // Overlapping boxes report the depth along the least penetration.
      {"overlap 0.5", {9.5f, 0.0f}, {}, {}, 0.2f, true, -0.5f, {-1.0f, 0.0f}},
      {"overlap 0.5 in a step of 0", {9.5f, 0.0f}, {}, {}, 0.0f, true, -0.5f, {-1.0f, 0.0f}},
      {"touching", {10.0f, 0.0f}, {}, {}, 0.2f, true, 0.0f, {-1.0f, 0.0f}},
   };
   for (const Case& c : cases)
   {
      fxPhysics2D source = box({0.0f, 0.0f}, c.sourceVelocity);
      fxPhysics2D destination = box(c.destinationPosition, c.destinationVelocity);
      bool collided = false;
      CollisionRecord record = test(source, destination, c.dt, &collided);
      EXPECT_EQ(collided, c.collides) << c.name;
      // Time and normal are checked only when both the expected and the actual result say hit; any
      // disagreement was already reported above.
      if (!c.collides || !collided)
         continue;
      EXPECT_EQ(record.time, c.time) << c.name;
      // The normal points from the destination back toward the source: -x for a destination on the
      // right, -y for one at y = 11.
      EXPECT_EQ(record.normal, c.normal) << c.name;
   }
}

TEST(fxCollision2D, RefusedTests)
{
   ConsoleCapture capture;
   fxPhysics2D source = box({0.0f, 0.0f}, {10.0f, 0.0f});
   fxPhysics2D destination = box({11.0f, 0.0f});
   // Starts true so the check below proves the helper wrote false.
   bool collided = true;
   // A negative step is refused, and the console must show the refused time.
   test(source, destination, -0.1f, &collided);
   EXPECT_FALSE(collided);
   EXPECT_NE(capture.text().find("fxPhysics2D::processCollision - Cannot process negative elapsed time! (-0.100000)"),
             std::string::npos);

   // Two static bodies are never tested, even overlapping.
   fxPhysics2D wall = box({5.0f, 0.0f});
   fxPhysics2D floor = box({0.0f, 0.0f});
   // Density 0 makes each body static.
   wall.setDensity(0.0f);
   floor.setDensity(0.0f);
   test(wall, floor, 0.1f, &collided);
   EXPECT_FALSE(collided);

   // A body that never had initialise called is refused with a console message.
   fxPhysics2D unbound;
   test(unbound, destination, 0.1f, &collided);
   EXPECT_FALSE(collided);
   EXPECT_NE(capture.text().find("fxPhysics2D::processCollision - Cannot proceed without initialisation!"),
             std::string::npos);
}

TEST(fxCollision2D, ContactsFollowTheSupportFeatures)
{
   // Half the diagonal of a 10 x 10 square, about 7.071: how far a corner of the 45-degree diamond
   // reaches from its centre.
   const float kDiamondTip = 5.0f * std::sqrt(2.0f);
   // Each body is a 10 x 10 box reduced to an n-point primitive, and the step is 1, so the
   // velocity is the whole distance the source may travel. Contacts are where the features meet at
   // impact. In the edge cases the source's right side has moved from 5 to 6, the destination's
   // left side. The offset destination spans y -1 to 9 and the source -5 to 5, so their common
   // part runs from -1 to 5.
   struct Case
   {
      const char* name;
      float sourceRotation;
      int sourcePoints;
      Point2F destinationPosition;
      float destinationRotation;
      int destinationPoints;
      Point2F velocity;
      uint32_t count;
      Point2F sourceContacts[2];
      Point2F destinationContacts[2];
   } cases[] = {
      // Faces meeting: the two ends of their common part.
      {"edge against edge", 0.0f, 4, {11.0f, 0.0f}, 0.0f, 4, {10.0f, 0.0f}, 2,
       {{6.0f, 5.0f}, {6.0f, -5.0f}}, {{6.0f, 5.0f}, {6.0f, -5.0f}}},
      {"edge against an offset edge", 0.0f, 4, {11.0f, 4.0f}, 0.0f, 4, {10.0f, 0.0f}, 2,
       {{6.0f, 5.0f}, {6.0f, -1.0f}}, {{6.0f, 5.0f}, {6.0f, -1.0f}}},
      // A diamond's tip against a face: the tip and its nearest point on the face.
      {"vertex against edge", 45.0f, 4, {20.0f, 0.0f}, 0.0f, 4, {100.0f, 0.0f}, 1,
       {{15.0f, 0.0f}}, {{15.0f, 0.0f}}},
      {"edge against vertex", 0.0f, 4, {20.0f, 0.0f}, 45.0f, 4, {100.0f, 0.0f}, 1,
       {{20.0f - kDiamondTip, 0.0f}}, {{20.0f - kDiamondTip, 0.0f}}},
      // One-point bodies are vertices: the test sees only the motion's
      // perpendicular, on which both project alike.
      {"vertex against vertex", 0.0f, 1, {5.0f, 0.0f}, 0.0f, 1, {10.0f, 0.0f}, 1, {{0.0f, 0.0f}}, {{5.0f, 0.0f}}},
   };
   for (const Case& c : cases)
   {
      // For vertex against edge, the diamond tip 7.071 from the source centre meets the
      // destination's side at 20 - 5 = 15. For edge against vertex, the source's side meets the
      // diamond's tip at 20 - 7.071, about 12.93.
      fxPhysics2D source = box({0.0f, 0.0f}, c.velocity, c.sourceRotation);
      fxPhysics2D destination = box(c.destinationPosition, {}, c.destinationRotation);
      source.setCollisionPolyPrimitive(c.sourcePoints);
      destination.setCollisionPolyPrimitive(c.destinationPoints);
      bool collided = false;
      CollisionRecord record = test(source, destination, 1.0f, &collided);
      // In the vertex-against-vertex case the contacts are the two points where they stand: the
      // origin and x = 5.
      ASSERT_TRUE(collided) << c.name;
      ASSERT_EQ(record.contactCount, c.count) << c.name;
      // Only the first count entries are compared, within 1e-4, since the rotated cases involve
      // sqrt(2).
      for (uint32_t i = 0; i < c.count; ++i)
      {
         expectPoint(record.sourceContacts[i], c.sourceContacts[i], 1e-4f, std::string(c.name) + " source");
         expectPoint(record.destinationContacts[i], c.destinationContacts[i], 1e-4f,
                     std::string(c.name) + " destination");
      }
   }
}

TEST(fxCollision2D, SixtyFourGonAgainstAMovingSixtyFourGon)
{
   // 1 + 64 + 64 candidate axes.
   fxPhysics2D source = box({0.0f, 0.0f}, {30.0f, 7.0f});
   // The destination is turned by 10 degrees. The relative velocity is (33, 6.5) over a 0.5 step,
   // and the exact time depends on the facets, so only its range is checked.
   fxPhysics2D destination = box({12.0f, 1.0f}, {-3.0f, 0.5f}, 10.0f);
   source.setCollisionPolyPrimitive(64);
   destination.setCollisionPolyPrimitive(64);
   bool collided = false;
   CollisionRecord record = test(source, destination, 0.5f, &collided);
   ASSERT_TRUE(collided);
   EXPECT_GT(record.time, 0.0f);
   EXPECT_LT(record.time, 0.1f);
   EXPECT_TRUE(record.normal.isFinite());
   // The normal must be a unit vector within 1e-5 and point toward -x, since the destination lies
   // to the right.
   EXPECT_NEAR(record.normal.len(), 1.0f, 1e-5f);
   EXPECT_LT(record.normal.x, 0.0f);
}

TEST(fxCollision2D, PositionalCorrectionSharesTheOverlap)
{
   // The boxes overlap by 0.5 along x. Relaxed, 0.25 is corrected, 0.125 per body: the source goes
   // to -0.125 and the destination to 9.625. Ignoring relaxation moves each by 0.25. Against a
   // static destination the source takes the whole 0.5. A source that may not respond stays put,
   // while the destination still moves only its own 0.125.
   struct Case
   {
      const char* name;
      bool destinationStatic;
      bool ignoreRelaxation;
      bool sourceResponds;
      Point2F sourceAfter;
      Point2F destinationAfter;
   } cases[] = {
      // d = -0.5 along x, x relaxation 0.5, half of it each.
      {"both move, relaxed", false, false, true, {-0.125f, 0.0f}, {9.625f, 0.0f}},
      {"relaxation ignored", false, true, true, {-0.25f, 0.0f}, {9.75f, 0.0f}},
      {"against a static body all of it", true, false, true, {-0.5f, 0.0f}, {9.5f, 0.0f}},
      {"the source may not respond", false, false, false, {0.0f, 0.0f}, {9.625f, 0.0f}},
   };
   for (const Case& c : cases)
   {
      fxPhysics2D source = box({0.0f, 0.0f});
      fxPhysics2D destination = box({9.5f, 0.0f});
      if (c.destinationStatic)
         destination.setDensity(0.0f);
      CollisionRecord record = test(source, destination, 0.1f);
      ASSERT_TRUE(record.collided) << c.name;
      EXPECT_EQ(record.time, -0.5f) << c.name;
      // Set after processCollision, so only the merge and the correction see the refusal.
      record.sourceMayRespond = c.sourceResponds;
      // mergeContacts runs before correctPositions and leaves a single contact here.
      fxPhysics2D::mergeContacts(record);
      ASSERT_EQ(record.contactCount, 1u);
      fxPhysics2D::correctPositions(record, c.ignoreRelaxation);
      EXPECT_EQ(source.getPosition(), c.sourceAfter) << c.name;
      EXPECT_EQ(destination.getPosition(), c.destinationAfter) << c.name;
   }
}

TEST(fxCollision2D, ImpulsesWithRestitutionAndFriction)
{
   // Against a static wall, restitution 1 turns 10 into -10 and restitution 0.2 gives -2. With a
   // slide of 5 and friction 0.3, the y speed falls to 2 while x still reverses; head-on, friction
   // has no tangent to act on. Two mass-1 bodies swap 10 and 0. A source moving away, at -10 with
   // normal -x, is untouched. A source that may not respond keeps its 10, while the destination
   // still takes 10.
   struct Case
   {
      const char* name;
      Point2F sourceVelocity;
      Point2F destinationVelocity;
      bool destinationStatic;
      float restitution;
      float friction;
      bool sourceResponds;
      Point2F sourceAfter;
      Point2F destinationAfter;
   } cases[] = {
      {"head-on into a wall reverses", {10.0f, 0.0f}, {}, true, 1.0f, 0.0f, true, {-10.0f, 0.0f}, {}},
      {"head-on with friction has no tangent", {10.0f, 0.0f}, {}, true, 1.0f, 0.3f, true, {-10.0f, 0.0f}, {}},
      {"restitution 0.2", {10.0f, 0.0f}, {}, true, 0.2f, 0.0f, true, {-2.0f, 0.0f}, {}},
      {"friction takes j x 0.3 off the slide", {10.0f, 5.0f}, {}, true, 1.0f, 0.3f, true, {-10.0f, 2.0f}, {}},
      {"equal masses exchange velocities", {10.0f, 0.0f}, {}, false, 1.0f, 0.0f, true, {0.0f, 0.0f}, {10.0f, 0.0f}},
      {"separating contacts are left alone", {-10.0f, 0.0f}, {}, true, 1.0f, 0.0f, true, {-10.0f, 0.0f}, {}},
      {"a source that may not respond keeps going", {10.0f, 0.0f}, {}, false, 1.0f, 0.0f, false, {10.0f, 0.0f},
       {10.0f, 0.0f}},
   };
   for (const Case& c : cases)
   {
      fxPhysics2D source = box({0.0f, 0.0f}, c.sourceVelocity);
      fxPhysics2D destination = box({10.0f, 0.0f}, c.destinationVelocity);
      if (c.destinationStatic)
         destination.setDensity(0.0f);
      // Only the source's restitution and friction are set; the destination keeps its defaults.
      source.setRestitution(c.restitution);
      source.setFriction(c.friction);
      // Contacts at both centres: no lever arms, only the linear response.
      CollisionRecord record;
      record.sourceBody = &source;
      record.destinationBody = &destination;
      record.sourceMayRespond = c.sourceResponds;
      record.destinationMayRespond = true;
      record.collided = true;
      record.normal = {-1.0f, 0.0f};
      record.time = 0.0f;
      record.contactCount = 1;
      record.sourceContacts[0] = source.getPosition();
      record.destinationContacts[0] = destination.getPosition();
      fxPhysics2D::resolveCollision(record, false);
      EXPECT_EQ(source.getLinearVelocity(), c.sourceAfter) << c.name;
      EXPECT_EQ(destination.getLinearVelocity(), c.destinationAfter) << c.name;
      EXPECT_EQ(source.getAngularVelocity(), 0.0f) << c.name;
   }
}

TEST(fxCollision2D, RayCastsClipAgainstThePolygon)
{
   // The box spans -5 to 5 on both axes, and each segment is 40 long. From x = -20, entry at -5 is
   // 15 along the segment: time 0.375, normal -x. From y = 25 downward, entry at y = 5 is 20
   // along: time 0.5, normal +y. A start inside reports time 0 and a zero normal. Running along y
   // = -5 enters through the left side just as the centre line does, while y = -5.5 misses.
   struct Case
   {
      const char* name;
      Point2F start;
      Point2F end;
      bool hit;
      float time;
      Point2F normal;
   } cases[] = {
      {"through from the left", {-20.0f, 0.0f}, {20.0f, 0.0f}, true, 0.375f, {-1.0f, 0.0f}},
      {"through from below", {0.0f, 25.0f}, {0.0f, -15.0f}, true, 0.5f, {0.0f, 1.0f}},
      {"short of the box", {-20.0f, 0.0f}, {-10.0f, 0.0f}, false, 0.0f, {}},
      {"starting inside", {0.0f, 0.0f}, {20.0f, 0.0f}, true, 0.0f, {}},
      // Along an edge's own line: that edge decides nothing.
      {"along the top edge", {-20.0f, -5.0f}, {20.0f, -5.0f}, true, 0.375f, {-1.0f, 0.0f}},
      {"parallel just outside", {-20.0f, -5.5f}, {20.0f, -5.5f}, false, 0.0f, {}},
      // Zero-length segments are point tests: edges and corners are inside.
      {"centre", {0.0f, 0.0f}, {0.0f, 0.0f}, true, 0.0f, {}},
      {"on an edge", {5.0f, 1.0f}, {5.0f, 1.0f}, true, 0.0f, {}},
      {"on a corner", {-5.0f, 5.0f}, {-5.0f, 5.0f}, true, 0.0f, {}},
      {"just outside", {5.001f, 0.0f}, {5.001f, 0.0f}, false, 0.0f, {}},
   };
   for (const Case& c : cases)
   {
      fxPhysics2D body = box({0.0f, 0.0f});
      // Sentinel values, so the checks prove castRay overwrote time and normal, including the zero
      // normal for starts inside.
      float time = -1.0f;
      Point2F normal(9.0f, 9.0f);
      EXPECT_EQ(body.castRay(c.start, c.end, time, normal), c.hit) << c.name;
      // On a miss, time and normal are not checked.
      if (!c.hit)
         continue;
      EXPECT_EQ(time, c.time) << c.name;
      EXPECT_EQ(normal, c.normal) << c.name;
   }

   // The entry normal comes back to world space; either winding is outward.
   fxPhysics2D turned = box({100.0f, 0.0f}, {}, 90.0f);
   turned.setSize({20.0f, 10.0f});
   float time = 0.0f;
   Point2F normal;
   ASSERT_TRUE(turned.castRay({80.0f, 0.0f}, {120.0f, 0.0f}, time, normal));
   EXPECT_NEAR(time, 0.375f, 1e-5f);
   expectPoint(normal, {-1.0f, 0.0f}, 1e-5f, "turned");
   fxPhysics2D reversed = box({0.0f, 0.0f});
   // The points are scaled by the box's half size, so -1..1 becomes -5..5: (6, 0) lies outside and
   // (5, 0), on an edge, counts as inside.
   reversed.setCollisionPolyCustom(4, "-1 -1 -1 1 1 1 1 -1");
   ASSERT_TRUE(reversed.castRay({-20.0f, 0.0f}, {20.0f, 0.0f}, time, normal));
   EXPECT_EQ(time, 0.375f);
   EXPECT_EQ(normal, Point2F(-1.0f, 0.0f));
   EXPECT_FALSE(reversed.isPointInside({6.0f, 0.0f}));
   EXPECT_TRUE(reversed.isPointInside({5.0f, 0.0f}));
}
