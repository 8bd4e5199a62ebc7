/*
 * Simulates one 2D rigid body and the collisions between two of them. A convex polygon of up to
 * kMaxPolygonPoints points is kept in two forms: a local unit form and a world-size form scaled by
 * half-size and collision scale. Mass and inertia are recomputed from the world-size form whenever
 * shape, size, scale or density changes. update advances one step from the damped velocity and the
 * impulses gathered since the last step. Collisions pass through a CollisionRecord:
 * processCollision finds the axis, the time of impact or depth and the contacts, then
 * resolveCollision pushes overlapping bodies apart and applies an impulse; initialise must run
 * before update or processCollision.
 */
#include "scene2d/fxPhysics2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mTextScan.h"
#include "scene2d/fxSceneUtil2D.h"

namespace
{
// The tolerance below which a value counts as zero throughout the body.
bool isTiny(float value) { return std::fabs(value) < 1e-6f; }
} // namespace

fxPhysics2D::fxPhysics2D()
{
   // Builds the unit square with its derived polygon and mass. update and processCollision still
   // refuse the body until initialise has run.
   setSquare();
   rebuildWorldPolygon();
   rebuildMassProperties();
}

void fxPhysics2D::initialise(uint32_t ownerId, InternedString referenceName)
{
   // Motion, impulses, velocity limits, material values, position and rotation return to their
   // defaults. Size, collision scale and density are kept, and the square rebuilt below takes its
   // mass from them.
   mOwnerId = ownerId;
   mReferenceName = referenceName;
   mLinearImpulse = {};
   mAngularImpulse = 0.0f;
   mPhysicsSuppress = false;
   mLinearVelocity = {};
   mAngularVelocity = 0.0f;
   mMinLinearVelocity = 0.0f;
   mMaxLinearVelocity = 2500.0f;
   mMinAngularVelocity = 0.0f;
   mMaxAngularVelocity = 2500.0f;
   mFriction = 0.3f;
   mRestitution = 0.2f;
   mRelaxation = 0.5f;
   mForceScale = 1.0f;
   mDamping = 0.0f;
   mPosition = {};
   mAutoRotation = 0.0f;
   setRotation(0.0f);
   mConstantForce = {};
   mGraviticConstantForce = false;
   buildPrimitive(4);
   mInitialised = true;
}

void fxPhysics2D::setSize(const Point2F& size)
{
   // Written as "not at least" so that a NaN is replaced too.
   mSize.x = !(size.x >= kSizeEpsilon) ? kMinimumSize : size.x;
   mSize.y = !(size.y >= kSizeEpsilon) ? kMinimumSize : size.y;
   // The local polygon spans -1 to 1, so half the size scales it: a 10x4 body's square reaches ±5
   // and ±2.
   mHalfSize = mSize * 0.5f;
   rebuildWorldPolygon();
   rebuildMassProperties();
}

void fxPhysics2D::setCollisionScale(const Point2F& scale)
{
   mCollisionScale = scale;
   rebuildWorldPolygon();
   rebuildMassProperties();
}

void fxPhysics2D::setRotation(float degrees)
{
   mRotation = degrees;
   // The matrix takes the negated angle, so it turns the opposite way to Matrix2F::rotation of the
   // same degrees. castRay and processCollision use it to move between the world and body frames.
   mRotationMatrix = Matrix2F::rotation(0.0f - degrees);
}

void fxPhysics2D::setLinearVelocity(const Point2F& velocity)
{
   mLinearVelocity = velocity;
   // Speeds over the maximum are scaled down, keeping the direction: (3000, 4000) has speed 5000
   // and with the default maximum of 2500 becomes (1500, 2000). Speeds under the minimum become
   // zero. Speeds under 1e-6 are stored as given, without the rounding.
   float speed = velocity.len();
   if (speed < 1e-6f)
      return;
   if (speed > mMaxLinearVelocity)
      mLinearVelocity *= mMaxLinearVelocity / speed;
   else if (speed < mMinLinearVelocity)
      mLinearVelocity = {};
   mLinearVelocity.x = Scene2D::roundSixDecimals(mLinearVelocity.x);
   mLinearVelocity.y = Scene2D::roundSixDecimals(mLinearVelocity.y);
}

void fxPhysics2D::setAngularVelocity(float degreesPerSecond)
{
   float w = degreesPerSecond;
   // The same limits apply to turning, keeping the sign: -3000 with a maximum of 2500 becomes
   // -2500.
   if (!isTiny(w))
   {
      float magnitude = std::fabs(w);
      if (magnitude > mMaxAngularVelocity)
         w = std::copysign(mMaxAngularVelocity, w);
      else if (magnitude < mMinAngularVelocity)
         w = 0.0f;
      w = Scene2D::roundSixDecimals(w);
   }
   mAngularVelocity = w;
}

// resolveCollision works in radians, while the body stores degrees.
float fxPhysics2D::getAngularVelocityRadians() const { return mAngularVelocity * (Math::kPi / 180.0f); }

void fxPhysics2D::applyImpulse(const Point2F& impulse)
{
   // A static body drops impulses.
   if (isStatic())
      return;
   // Impulses are scaled by forceScale and gathered until the next update, which applies and
   // clears them.
   mLinearImpulse += impulse * mForceScale;
}

void fxPhysics2D::applyAngularImpulse(float impulse)
{
   if (isStatic())
      return;
   mAngularImpulse += impulse * mForceScale;
}

void fxPhysics2D::setAtRest()
{
   mLinearVelocity = {};
   mAngularVelocity = 0.0f;
   mLinearImpulse = {};
   mAngularImpulse = 0.0f;
}

bool fxPhysics2D::getAtRest() const { return isTiny(mLinearVelocity.len()) && isTiny(mAngularVelocity); }

void fxPhysics2D::setPhysicsSuppress(bool suppress)
{
   mPhysicsSuppress = suppress;
   // Suppression stops motion at once. update then skips integration but still clears impulses.
   if (suppress)
      setAtRest();
}

void fxPhysics2D::setDensity(float density)
{
   mDensity = density;
   rebuildMassProperties();
}

void fxPhysics2D::update(float dt)
{
   // Refused until initialise has run.
   if (!mInitialised)
   {
      Con::error("fxPhysics2D::update() - Cannot proceed without initialisation!");
      return;
   }
   // A static body's velocities are zeroed every step, whatever was set on it.
   if (isStatic())
   {
      mLinearVelocity = {};
      mAngularVelocity = 0.0f;
   }
   if (!mPhysicsSuppress)
   {
      Point2F v = mLinearVelocity;
      float w = mAngularVelocity;
      if (!isTiny(mDamping))
      {
         // Damping scales speed by 1 - dt * damping, floored at zero: damping 2 over dt 0.1 keeps
         // 80 percent, and dt * damping of 1 or more stops the body. The angular velocity is
         // zeroed instead when damping would flip its sign.
         float k = dt * mDamping;
         float speed = v.len();
         if (speed >= 1e-6f)
            v *= std::max(0.0f, speed - k * speed) / speed;
         if (!isTiny(w))
         {
            float damped = w - k * w;
            w = (damped > 0.0f) == (w > 0.0f) ? damped : 0.0f;
         }
      }
      // Impulses were accumulated as force x dt (or a one-off impulse):
      // the velocity change is impulse / mass, not scaled by dt again.
      setLinearVelocity(v + mLinearImpulse * mInverseMass);
      setAngularVelocity(w + mAngularImpulse * mInverseInertia);
      // The position moves with the damped velocity from before the impulses, so an impulse shows
      // in the position only from the next step on.
      mPosition += v * dt;

      // When the auto-rotation, taken modulo 360, outweighs the new angular velocity, the body
      // turns by -autoRotation * dt instead: auto-rotation 90 with no spin over dt 0.1 turns it by
      // -9 degrees. fmod keeps the rotation within -360 to 360.
      float turn = std::fabs(std::fmod(mAutoRotation, 360.0f)) > std::fabs(std::fmod(mAngularVelocity, 360.0f))
                      ? -mAutoRotation * dt
                      : mAngularVelocity * dt;
      setRotation(std::fmod(mRotation + turn, 360.0f));
   }
   // Impulses are cleared every step, suppressed or not.
   mLinearImpulse = {};
   mAngularImpulse = 0.0f;
}

// ---- collision polygon -----------------------------------------------------------------

void fxPhysics2D::setSquare()
{
   // The local square spans -1 to 1 on each axis; rebuildWorldPolygon scales it by the half-size.
   mPolygonCount = 4;
   mLocalPolygon[0] = {-1.0f, -1.0f};
   mLocalPolygon[1] = {1.0f, -1.0f};
   mLocalPolygon[2] = {1.0f, 1.0f};
   mLocalPolygon[3] = {-1.0f, 1.0f};
}

bool fxPhysics2D::setCollisionPolyPrimitive(int32_t pointCount)
{
   // Counts outside 1 to kMaxPolygonPoints are refused and leave the polygon as it was.
   if (pointCount < 1 || pointCount > static_cast<int32_t>(kMaxPolygonPoints))
   {
      Con::error("fxPhysics2D::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 pointCount, static_cast<int>(kMaxPolygonPoints));
      return false;
   }
   buildPrimitive(static_cast<uint32_t>(pointCount));
   return true;
}

void fxPhysics2D::buildPrimitive(uint32_t pointCount)
{
   // Four points give the axis-aligned square and one point gives a single point at the centre.
   // Other counts lie evenly on the unit circle starting at 3π/n. Two points give (0, -1) and (0,
   // 1), a vertical segment; three start at π, then 5π/3 and π/3.
   if (pointCount == 4)
      setSquare();
   else if (pointCount == 1)
   {
      mPolygonCount = 1;
      mLocalPolygon[0] = {};
   }
   else
   {
      mPolygonCount = pointCount;
      for (uint32_t i = 0; i < pointCount; ++i)
      {
         float angle = static_cast<float>(2 * i + 3) * Math::kPi / static_cast<float>(pointCount);
         mLocalPolygon[i] = {std::cos(angle), std::sin(angle)};
      }
   }
   rebuildWorldPolygon();
   rebuildMassProperties();
}

bool fxPhysics2D::setCollisionPolyCustom(int32_t pointCount, const char* points)
{
   if (pointCount < 1 || pointCount > static_cast<int32_t>(kMaxPolygonPoints))
   {
      Con::error("fxPhysics2D::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 pointCount, static_cast<int>(kMaxPolygonPoints));
      return false;
   }
   uint32_t n = static_cast<uint32_t>(pointCount);
   std::array<float, kMaxPolygonPoints * 2> values{};
   // Exactly n pairs must parse; fewer values count as a failed polygon and fall back to the
   // square below.
   int read = Math::scanFloats(points ? points : "", std::span<float>(values.data(), n * 2));
   bool convex = read == static_cast<int>(n * 2);
   // The turn at each vertex is the cross product of its two edges. A convex polygon turns the
   // same way at every vertex, in either winding, so the positive turns number 0 or n. A zero turn
   // counts as not positive. One- and two-point polygons skip the test.
   if (convex && n >= 3)
   {
      int positive = 0;
      for (uint32_t i = 0; i < n; ++i)
      {
         Point2F p0(values[i * 2], values[i * 2 + 1]);
         uint32_t j = (i + 1) % n, k = (i + 2) % n;
         Point2F p1(values[j * 2], values[j * 2 + 1]);
         Point2F p2(values[k * 2], values[k * 2 + 1]);
         if ((p1 - p0).cross(p2 - p1) > 0.0f)
            ++positive;
      }
      convex = positive == 0 || positive == static_cast<int>(n);
   }
   if (!convex)
   {
      Con::error("fxPhysics2D::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (%s)",
                 points ? points : "");
      setSquare();
   }
   else
   {
      mPolygonCount = n;
      for (uint32_t i = 0; i < n; ++i)
         mLocalPolygon[i] = {values[i * 2], values[i * 2 + 1]};
   }
   rebuildWorldPolygon();
   rebuildMassProperties();
   // True even when the square replaced a non-convex polygon; only a bad count gives false.
   return true;
}

void fxPhysics2D::rebuildWorldPolygon()
{
   // The world-size polygon is scaled but neither rotated nor placed; the rotation matrix and
   // position are applied where it is used.
   Point2F scale(mCollisionScale.x * mHalfSize.x, mCollisionScale.y * mHalfSize.y);
   for (uint32_t i = 0; i < mPolygonCount; ++i)
      mWorldSizePolygon[i] = {mLocalPolygon[i].x * scale.x, mLocalPolygon[i].y * scale.y};
}

void fxPhysics2D::rebuildMassProperties()
{
   mMass = mInverseMass = mInertia = mInverseInertia = 0.0f;
   // A density that is zero, negative or NaN leaves mass, inertia and both inverses at zero, and
   // such a body takes no velocity change in resolveCollision.
   if (!(mDensity > 0.0f) || mPolygonCount == 0)
      return;
   // One- and two-point polygons get a fixed mass of 5 times the density and keep an inertia of
   // zero.
   if (mPolygonCount <= 2)
      mMass = 5.0f * mDensity;
   if (mPolygonCount >= 2)
   {
      float crossSum = 0.0f;
      float weighted = 0.0f;
      for (uint32_t i = 0; i < mPolygonCount; ++i)
      {
         const Point2F& a = mWorldSizePolygon[i == 0 ? mPolygonCount - 1 : i - 1];
         const Point2F& b = mWorldSizePolygon[i];
         // Each edge forms a triangle with the body centre, and that triangle's doubled area is
         // the absolute cross product. Half the sum is then the polygon's area when the centre
         // lies inside it. A 10x4 box gives four crosses of 20, an area of 40 and, at density
         // 0.01, a mass of 0.4.
         float c = std::fabs(b.x * a.y - b.y * a.x);
         crossSum += c;
         weighted += c * (b.lenSquared() + a.lenSquared() + b.dot(a));
      }
      // For the same box the weighted sum is 20 * 232 = 4640. The inertia below is then 0.4 / 6 *
      // 4640 / 80, about 3.87, which equals mass * (10² + 4²) / 12 for a rectangle.
      if (mPolygonCount >= 3)
         mMass = crossSum * mDensity * 0.5f;
      // A segment through the centre, or a sliver, has no cross products to
      // weigh by: its inertia is 0, not 0/0.
      if (mPolygonCount > 2 && crossSum >= 1e-6f)
         mInertia = mMass / 6.0f * weighted / crossSum;
   }
   // Non-finite values become zero, and anything under 1e-6 gets an inverse of zero, so a body
   // without usable mass is not moved by responses.
   if (!std::isfinite(mMass))
      mMass = 0.0f;
   if (!std::isfinite(mInertia))
      mInertia = 0.0f;
   mInverseMass = std::fabs(mMass) < 1e-6f ? 0.0f : 1.0f / mMass;
   mInverseInertia = std::fabs(mInertia) < 1e-6f ? 0.0f : 1.0f / mInertia;
}

// ---- collision -----------------------------------------------------------------------------

namespace
{
/// The unit vector along v; a zero vector stays zero (a head-on contact has
/// no tangent).
Point2F normalised(const Point2F& v)
{
   float length = v.len();
   if (!(length > 0.0f))
      return {};
   return {v.x / length, v.y / length};
}

/// The outward normal of edge a->b of a polygon whose winding gives the
/// signed area's sign `winding`: custom polygons may wind either way.
Point2F outwardNormal(const Point2F& a, const Point2F& b, float winding)
{
   Point2F edge = b - a;
   // With a positive winding, the box edge from (-5, -2) to (5, -2) is (10, 0) and its normal is
   // (0, -10), pointing out of the box. A negative winding takes the other perpendicular. The
   // normal is not unit length.
   return winding < 0.0f ? Point2F(-edge.y, edge.x) : Point2F(edge.y, -edge.x);
}

float windingOf(const Point2F* points, uint32_t n)
{
   float area = 0.0f;
   for (uint32_t i = 0; i < n; ++i)
      area += points[i].cross(points[(i + 1) % n]);
   // Only the sign matters; a zero area counts as positive.
   return area < 0.0f ? -1.0f : 1.0f;
}

Point2F closestOnSegment(const Point2F& p, const Point2F& a, const Point2F& b)
{
   Point2F edge = b - a;
   float lengthSquared = edge.lenSquared();
   if (!(lengthSquared > 0.0f))
      return a;
   // t is the projection of p onto the edge as a fraction of its length, clamped so the point
   // stays on the segment. A zero-length edge returns its start.
   float t = std::clamp((p - a).dot(edge) / lengthSquared, 0.0f, 1.0f);
   return a + edge * t;
}

/// The support feature of a polygon: its vertices nearest the other body
/// (smallest projection on `away`, within 0.001), the two outermost along
/// `across` kept. One vertex is a vertex feature, two make an edge whose
/// first end lies lower along `across`.
struct SupportFeature
{
   Point2F first;
   Point2F second;
   bool isEdge = false;
};

SupportFeature findSupport(const Point2F* points, uint32_t n, const Point2F& away, const Point2F& across)
{
   float nearest = points[0].dot(away);
   for (uint32_t i = 1; i < n; ++i)
      nearest = std::min(nearest, points[i].dot(away));
   int32_t low = -1, high = -1;
   float lowAcross = 0.0f, highAcross = 0.0f;
   for (uint32_t i = 0; i < n; ++i)
   {
      // Every vertex within 0.001 of the nearest counts, so an edge nearly facing the other body
      // is still treated as an edge.
      if (!(points[i].dot(away) < nearest + 0.001f))
         continue;
      float along = points[i].dot(across);
      if (low < 0 || along < lowAcross)
      {
         low = static_cast<int32_t>(i);
         lowAcross = along;
      }
      if (high < 0 || along > highAcross)
      {
         high = static_cast<int32_t>(i);
         highAcross = along;
      }
   }
   SupportFeature feature;
   // No vertex passes only when the projections are NaN, and vertex 0 is used then.
   if (low < 0)
      low = high = 0;
   feature.first = points[low];
   feature.second = points[high];
   feature.isEdge = low != high;
   return feature;
}

/// The point of edge a..b that lies at `u` along `across`, clamped to the edge.
Point2F pointAcross(const Point2F& a, const Point2F& b, const Point2F& across, float u)
{
   float ua = a.dot(across);
   float ub = b.dot(across);
   if (!(std::fabs(ub - ua) > 0.0f))
      return a;
   float t = std::clamp((u - ua) / (ub - ua), 0.0f, 1.0f);
   return a + (b - a) * t;
}

void findContacts(CollisionRecord& record, const Point2F* source, uint32_t sourceCount, const Point2F* destination,
                  uint32_t destinationCount)
{
   const Point2F n = record.normal;
   // across is the normal turned a quarter turn, and it orders the points of each feature.
   const Point2F across(-n.y, n.x);
   // The normal points from the destination toward the source. The source's nearest points
   // therefore lie lowest along it, and the destination's lie highest.
   SupportFeature s = findSupport(source, sourceCount, n, across);
   SupportFeature d = findSupport(destination, destinationCount, -n, across);
   // Vertex against vertex, or vertex against edge, gives one contact. On the edge side, that
   // contact is the edge point closest to the vertex.
   if (!s.isEdge && !d.isEdge)
   {
      record.contactCount = 1;
      record.sourceContacts[0] = s.first;
      record.destinationContacts[0] = d.first;
   }
   else if (!s.isEdge)
   {
      record.contactCount = 1;
      record.sourceContacts[0] = s.first;
      record.destinationContacts[0] = closestOnSegment(s.first, d.first, d.second);
   }
   else if (!d.isEdge)
   {
      record.contactCount = 1;
      record.sourceContacts[0] = closestOnSegment(d.first, s.first, s.second);
      record.destinationContacts[0] = d.first;
   }
   else
   {
      // Both edges: the two ends of their overlap along the edge direction.
      float low = std::max(s.first.dot(across), d.first.dot(across));
      float high = std::min(s.second.dot(across), d.second.dot(across));
      if (!(high > low))
      {
         low = high = (low + high) * 0.5f;
         record.contactCount = 1;
      }
      else
         record.contactCount = 2;
      const float ends[2] = {low, high};
      for (uint32_t i = 0; i < record.contactCount; ++i)
      {
         record.sourceContacts[i] = pointAcross(s.first, s.second, across, ends[i]);
         record.destinationContacts[i] = pointAcross(d.first, d.second, across, ends[i]);
      }
   }
}
} // namespace

bool fxPhysics2D::castRay(const Point2F& start, const Point2F& end, float& time, Point2F& normal) const
{
   const uint32_t n = mPolygonCount;
   if (n == 0)
      return false;
   // Both ends move into the body's frame, where the world-size polygon can be used as it is.
   const Point2F s = mRotationMatrix.applyInverse(start - mPosition);
   const Point2F e = mRotationMatrix.applyInverse(end - mPosition);
   if (!s.isFinite() || !e.isFinite())
      return false;
   const Point2F direction = e - s;
   // The segment is clipped edge by edge, with t running from 0 at start to 1 at end. An edge
   // whose outward normal faces against the direction can only raise the entry time; the others
   // can only lower the exit time.
   const float winding = windingOf(mWorldSizePolygon.data(), n);
   float tEnter = 0.0f;
   float tExit = 1.0f;
   Point2F enterNormal;
   bool anyEdge = false;
   for (uint32_t i = 0; i < n; ++i)
   {
      const Point2F& a = mWorldSizePolygon[i];
      const Point2F& b = mWorldSizePolygon[(i + 1) % n];
      // A point has no sides: a one-point polygon is never hit.
      if (a == b)
         continue;
      anyEdge = true;
      Point2F m = outwardNormal(a, b, winding);
      float denominator = m.dot(direction);
      // numerator is negative when the start lies outside the edge's line.
      float numerator = m.dot(a - s);
      if (std::fabs(denominator) < 1e-6f)
      {
         // Parallel to the edge: outside its line misses, inside or on it
         // this edge decides nothing.
         if (numerator < 0.0f)
            return false;
         continue;
      }
      float t = numerator / denominator;
      // Entering through this edge. The edge that sets the latest entry gives the hit normal.
      if (denominator < 0.0f)
      {
         if (t > tEnter)
         {
            tEnter = t;
            enterNormal = m;
         }
      }
      else if (t < tExit)
         tExit = t;
      // An empty interval means the segment misses the polygon.
      if (tEnter > tExit)
         return false;
   }
   if (!anyEdge)
      return false;
   // time is the fraction along the segment, 0 when the start is already inside. The normal is
   // turned back into world space.
   time = tEnter;
   normal = mRotationMatrix.apply(normalised(enterNormal));
   return true;
}

bool fxPhysics2D::isPointInside(const Point2F& point) const
{
   float time = 0.0f;
   Point2F normal;
   // A zero-length segment is parallel to every edge, so it hits only when the point lies inside
   // or on every edge's line.
   return castRay(point, point, time, normal);
}

bool fxPhysics2D::processCollision(float dt, CollisionRecord& record)
{
   // Cleared first, so every early false leaves the record marked as not collided.
   record.collided = false;
   fxPhysics2D* source = record.sourceBody;
   fxPhysics2D* destination = record.destinationBody;
   if (!source || !destination)
      return false;
   // Written as "not at least zero" so that NaN is refused too.
   if (!(dt >= 0.0f))
   {
      Con::error("fxPhysics2D::processCollision - Cannot process negative elapsed time! (%f)", dt);
      return false;
   }
   if (!source->mInitialised || !destination->mInitialised)
   {
      Con::error("fxPhysics2D::processCollision - Cannot proceed without initialisation!");
      return false;
   }
   if (source->isStatic() && destination->isStatic())
      return false;
   const uint32_t sourceCount = source->mPolygonCount;
   const uint32_t destinationCount = destination->mPolygonCount;
   if (sourceCount == 0 || destinationCount == 0)
      return false;

   // The destination's frame: its polygon as it is, the source's turned by
   // the relative rotation and placed at the relative position.
   const Matrix2F& frame = destination->mRotationMatrix;
   // Both polygons end up in the destination's unrotated frame: the destination's as stored, and
   // the source's turned by the difference of the two rotations.
   const Matrix2F relative = Matrix2F::rotation(destination->mRotation - source->mRotation);
   std::array<Point2F, kMaxPolygonPoints> sourcePoints;
   for (uint32_t i = 0; i < sourceCount; ++i)
      sourcePoints[i] = relative.apply(source->mWorldSizePolygon[i]);
   const Point2F* destinationPoints = destination->mWorldSizePolygon.data();
   // Position and velocity are taken relative to the destination and in its frame, so the
   // destination can be treated as still.
   const Point2F relativePosition = frame.applyInverse(source->mPosition - destination->mPosition);
   const Point2F relativeVelocity = frame.applyInverse(source->mLinearVelocity - destination->mLinearVelocity);
   if (!relativePosition.isFinite() || !relativeVelocity.isFinite())
      return false;

   std::array<Point2F, kMaxCollisionAxes> axes;
   uint32_t axisCount = 0;
   auto addAxis = [&](const Point2F& axis) {
      // A repeated vertex gives an edge without direction: no axis.
      if (axis.lenSquared() > 0.0f)
         axes[axisCount++] = axis;
   };
   auto addEdgeAxes = [&](const Point2F* points, uint32_t count) {
      if (count < 2)
         return;
      for (uint32_t i = 0; i < count; ++i)
      {
         Point2F edge = points[(i + 1) % count] - points[i];
         addAxis({-edge.y, edge.x});
      }
   };
   // The candidate axes are the perpendicular to the relative velocity, every edge normal of both
   // polygons, and the lengthwise direction of a two-point segment, whose two edges give only one
   // normal. Axes are not normalised.
   if (relativeVelocity.lenSquared() > 1e-6f)
      addAxis({-relativeVelocity.y, relativeVelocity.x});
   addEdgeAxes(sourcePoints.data(), sourceCount);
   addEdgeAxes(destinationPoints, destinationCount);
   if (destinationCount == 2)
      addAxis(destinationPoints[1] - destinationPoints[0]);
   if (sourceCount == 2)
      addAxis(sourcePoints[1] - sourcePoints[0]);
   if (axisCount == 0)
      return false;

   std::array<float, kMaxCollisionAxes> values;
   for (uint32_t k = 0; k < axisCount; ++k)
   {
      const Point2F& axis = axes[k];
      float destinationMin = destinationPoints[0].dot(axis), destinationMax = destinationMin;
      for (uint32_t i = 1; i < destinationCount; ++i)
      {
         float p = destinationPoints[i].dot(axis);
         destinationMin = std::min(destinationMin, p);
         destinationMax = std::max(destinationMax, p);
      }
      float sourceMin = (sourcePoints[0] + relativePosition).dot(axis), sourceMax = sourceMin;
      for (uint32_t i = 1; i < sourceCount; ++i)
      {
         float p = (sourcePoints[i] + relativePosition).dot(axis);
         sourceMin = std::min(sourceMin, p);
         sourceMax = std::max(sourceMax, p);
      }
      float gap0 = destinationMin - sourceMax;
      float gap1 = sourceMin - destinationMax;
      if (!std::isfinite(gap0) || !std::isfinite(gap1))
         return false;
      // Overlapping on this axis gives a value of zero or below: the negative of the smaller
      // overlap, still scaled by the axis length.
      if (!(gap0 > 0.0f) && !(gap1 > 0.0f))
      {
         values[k] = std::max(gap0, gap1);
         continue;
      }
      // Separated on this axis: with no closing speed along it, the bodies cannot meet in this
      // step.
      float speed = relativeVelocity.dot(axis);
      if (std::fabs(speed) < 1e-6f)
         return false;
      // t0 and t1 are when the projections start and stop overlapping. With destination 5..10,
      // source 0..3 and speed 4, gap0 is 2 and gap1 is -10, so entry is 0.5 and exit is 2.5; the
      // value 0.5 counts as a hit when dt is at least 0.5. With speed -4 both times are negative
      // and the pair is refused.
      float t0 = -gap1 / speed;
      float t1 = gap0 / speed;
      float enter = std::min(t0, t1);
      float exit = std::max(t0, t1);
      float value = enter > 0.0f ? enter : exit;
      if (!(value >= 0.0f) || value > dt)
         return false;
      values[k] = value;
   }

   // The minimum separation: the latest time of impact, or else the least
   // penetration per unit of axis length.
   int32_t best = -1;
   float bestValue = 0.0f;
   for (uint32_t k = 0; k < axisCount; ++k)
      if (values[k] > 0.0f && (best < 0 || values[k] > bestValue))
      {
         best = static_cast<int32_t>(k);
         bestValue = values[k];
      }
   // When every axis overlaps, each value is divided by its axis length to become a distance, and
   // the largest, the smallest penetration, wins. -6 on an axis of length 10 gives -0.6, which
   // loses to -1 on an axis of length 2, which gives -0.5.
   if (best < 0)
   {
      for (uint32_t k = 0; k < axisCount; ++k)
      {
         float value = values[k] / axes[k].len();
         if (best < 0 || value > bestValue)
         {
            best = static_cast<int32_t>(k);
            bestValue = value;
         }
      }
      if (best < 0 || !std::isfinite(bestValue))
      {
         Con::error("fxPhysics2D::findMinimumSeperation() - Invalid Minimum Index!");
         return false;
      }
   }
   Point2F normal = normalised(axes[static_cast<size_t>(best)]);
   // The normal is flipped to point from the destination toward the source.
   if (normal.dot(relativePosition) < 0.0f)
      normal = -normal;
   record.normal = frame.apply(normal);
   // When positive, record.time is a time of impact within dt; otherwise it is the penetration
   // distance, zero or negative.
   record.time = bestValue;

   // The features in contact, in world space at the time of impact.
   const float at = bestValue > 0.0f ? bestValue : 0.0f;
   std::array<Point2F, kMaxPolygonPoints> sourceWorld;
   std::array<Point2F, kMaxPolygonPoints> destinationWorld;
   for (uint32_t i = 0; i < sourceCount; ++i)
   {
      sourceWorld[i] = source->getWorldPoint(i);
      if (at > 0.0f)
         sourceWorld[i] += source->mLinearVelocity * at;
   }
   for (uint32_t i = 0; i < destinationCount; ++i)
   {
      destinationWorld[i] = destination->getWorldPoint(i);
      if (at > 0.0f)
         destinationWorld[i] += destination->mLinearVelocity * at;
   }
   findContacts(record, sourceWorld.data(), sourceCount, destinationWorld.data(), destinationCount);
   record.collided = true;
   return true;
}

void fxPhysics2D::mergeContacts(CollisionRecord& record)
{
   // Two contacts become their midpoint, since resolveCollision reads only the first.
   if (record.contactCount != 2)
      return;
   record.sourceContacts[0] = (record.sourceContacts[0] + record.sourceContacts[1]) * 0.5f;
   record.destinationContacts[0] = (record.destinationContacts[0] + record.destinationContacts[1]) * 0.5f;
   record.contactCount = 1;
}

void fxPhysics2D::correctPositions(CollisionRecord& record, bool ignoreRelaxation)
{
   fxPhysics2D* source = record.sourceBody;
   fxPhysics2D* destination = record.destinationBody;
   // Runs only for overlaps, where time is negative.
   if (!source || !destination || !(record.time < 0.0f))
      return;
   // Each moving body takes the share of the correction that its inverse mass gives. Equal masses
   // move half each, and against a body with no inverse mass the other body takes all of it.
   const float shares = source->mInverseMass + destination->mInverseMass;
   if (!(shares > 0.0f))
      return;
   const bool bothHaveMass = !source->isStatic() && !destination->isStatic();
   for (uint32_t i = 0; i < record.contactCount && i < 2; ++i)
   {
      // d runs from the source contact to the destination contact; the source moves along it and
      // the destination against it.
      Point2F d = record.destinationContacts[i] - record.sourceContacts[i];
      if (isTiny(d.x) && isTiny(d.y))
         continue;
      // Relaxation, the source's value, softens the push only when neither body is static.
      if (!ignoreRelaxation && bothHaveMass)
         d = d * source->mRelaxation;
      if (record.sourceMayRespond && !source->isStatic())
         source->mPosition += d * (source->mInverseMass / shares);
      if (record.destinationMayRespond && !destination->isStatic())
         destination->mPosition += -d * (destination->mInverseMass / shares);
   }
}

void fxPhysics2D::resolveCollision(CollisionRecord& record, bool ignoreRelaxation)
{
   // a is the destination and b the source; n below points from the source toward the destination.
   fxPhysics2D* a = record.destinationBody;
   fxPhysics2D* b = record.sourceBody;
   if (!a || !b || record.contactCount == 0)
      return;
   mergeContacts(record);
   if (record.time < 0.0f)
      correctPositions(record, ignoreRelaxation);

   const Point2F n = -record.normal;
   // Positions are advanced to the time of impact; an overlap uses the present positions.
   const float h = std::max(record.time, 0.0f);
   const Point2F va = a->mLinearVelocity;
   const Point2F vb = b->mLinearVelocity;
   const Point2F pa = a->mPosition + va * h;
   const Point2F pb = b->mPosition + vb * h;
   const Point2F ra = record.destinationContacts[0] - pa;
   const Point2F rb = record.sourceContacts[0] - pb;
   const float wa = a->getAngularVelocityRadians();
   const float wb = b->getAngularVelocityRadians();
   // Each contact velocity is the body's velocity plus its spin times the lever arm, in the sign
   // convention of this code's rotation.
   const Point2F contactVa(va.x + wa * ra.y, va.y - wa * ra.x);
   const Point2F contactVb(vb.x + wb * rb.y, vb.y - wb * rb.x);
   const Point2F vr = contactVa - contactVb;
   const float vn = vr.dot(n);
   // Bodies already separating along the normal get no impulse.
   if (vn > 0.0f)
      return;
   const Point2F t = normalised(vr - n * vn);
   const float ka = ra.x * n.y - ra.y * n.x;
   const float kb = rb.x * n.y - rb.y * n.x;
   // This is the effective mass along the normal. When all inverse masses and inertias are zero,
   // there is nothing to apply.
   const float denominator = ka * ka * a->mInverseInertia + kb * kb * b->mInverseInertia + a->mInverseMass + b->mInverseMass;
   if (!(denominator > 0.0f))
      return;
   // j is at most zero, and restitution and friction come from the source body only. Head-on with
   // unit masses, no spin and vn of -4, the denominator is 2 and j is -2. With restitution 0.2
   // each body then changes by 2.4 along n, leaving a separating speed of 0.8.
   const float j = vn / denominator;
   const float e = b->mRestitution;
   const float mu = b->mFriction;
   // The friction part lies along the tangent of the relative contact velocity, pointing against
   // it because j is negative.
   const Point2F impulse = -n * (1.0f + e) * j + t * (mu * j);
   if (!impulse.isFinite())
      return;
   // Each body responds only when it is not static and the record allows it. The two bodies get
   // opposite impulses and angular changes of opposite sign.
   if (!a->isStatic() && record.destinationMayRespond)
      a->applyResponse(va + impulse * a->mInverseMass, -(a->mInverseInertia * (impulse.y * ra.x - impulse.x * ra.y)));
   if (!b->isStatic() && record.sourceMayRespond)
      b->applyResponse(vb - impulse * b->mInverseMass, b->mInverseInertia * (impulse.y * rb.x - impulse.x * rb.y));
}

void fxPhysics2D::applyResponse(const Point2F& velocity, float angularChange)
{
   // Extreme masses or materials can overflow; a body keeps its motion
   // rather than taking on an infinity.
   if (velocity.isFinite())
      setLinearVelocity(velocity);
   // angularChange is in radians and is converted to degrees. Both values pass through the
   // setters, so the velocity limits and rounding apply.
   float w = mAngularVelocity + angularChange * (180.0f / Math::kPi);
   if (angularChange != 0.0f && std::isfinite(w))
      setAngularVelocity(w);
}
