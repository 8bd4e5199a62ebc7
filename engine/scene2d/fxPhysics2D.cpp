#include "scene2d/fxPhysics2D.h"

#include <cmath>
#include <vector>

#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mTextScan.h"
#include "scene2d/fxSceneUtil2D.h"

namespace
{
bool isTiny(float value) { return std::fabs(value) < 1e-6f; }
} // namespace

fxPhysics2D::fxPhysics2D()
{
   setSquare();
   rebuildWorldPolygon();
   rebuildMassProperties();
}

void fxPhysics2D::initialise(uint32_t ownerId, InternedString referenceName)
{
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
   mRotationMatrix = Matrix2F::rotation(0.0f - degrees);
}

void fxPhysics2D::setLinearVelocity(const Point2F& velocity)
{
   mLinearVelocity = velocity;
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

float fxPhysics2D::getAngularVelocityRadians() const { return mAngularVelocity * (Math::kPi / 180.0f); }

void fxPhysics2D::applyImpulse(const Point2F& impulse)
{
   if (isStatic())
      return;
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
   if (!mInitialised)
   {
      Con::error("fxPhysics2D::update() - Cannot proceed without initialisation!");
      return;
   }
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
      mPosition += v * dt;

      float turn = std::fabs(std::fmod(mAutoRotation, 360.0f)) > std::fabs(std::fmod(mAngularVelocity, 360.0f))
                      ? -mAutoRotation * dt
                      : mAngularVelocity * dt;
      setRotation(std::fmod(mRotation + turn, 360.0f));
   }
   mLinearImpulse = {};
   mAngularImpulse = 0.0f;
}

// ---- collision polygon -----------------------------------------------------------------

void fxPhysics2D::setSquare()
{
   mPolygonCount = 4;
   mLocalPolygon[0] = {-1.0f, -1.0f};
   mLocalPolygon[1] = {1.0f, -1.0f};
   mLocalPolygon[2] = {1.0f, 1.0f};
   mLocalPolygon[3] = {-1.0f, 1.0f};
}

bool fxPhysics2D::setCollisionPolyPrimitive(int32_t pointCount)
{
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
   int read = Math::scanFloats(points ? points : "", std::span<float>(values.data(), n * 2));
   bool convex = read == static_cast<int>(n * 2);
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
   return true;
}

void fxPhysics2D::rebuildWorldPolygon()
{
   Point2F scale(mCollisionScale.x * mHalfSize.x, mCollisionScale.y * mHalfSize.y);
   for (uint32_t i = 0; i < mPolygonCount; ++i)
      mWorldSizePolygon[i] = {mLocalPolygon[i].x * scale.x, mLocalPolygon[i].y * scale.y};
}

void fxPhysics2D::rebuildMassProperties()
{
   mMass = mInverseMass = mInertia = mInverseInertia = 0.0f;
   if (!(mDensity > 0.0f) || mPolygonCount == 0)
      return;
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
         float c = std::fabs(b.x * a.y - b.y * a.x);
         crossSum += c;
         weighted += c * (b.lenSquared() + a.lenSquared() + b.dot(a));
      }
      if (mPolygonCount >= 3)
         mMass = crossSum * mDensity * 0.5f;
      // A segment through the centre, or a sliver, has no cross products to
      // weigh by: its inertia is 0, not 0/0.
      if (mPolygonCount > 2 && crossSum >= 1e-6f)
         mInertia = mMass / 6.0f * weighted / crossSum;
   }
   if (!std::isfinite(mMass))
      mMass = 0.0f;
   if (!std::isfinite(mInertia))
      mInertia = 0.0f;
   mInverseMass = std::fabs(mMass) < 1e-6f ? 0.0f : 1.0f / mMass;
   mInverseInertia = std::fabs(mInertia) < 1e-6f ? 0.0f : 1.0f / mInertia;
}
