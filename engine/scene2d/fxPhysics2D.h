#pragma once
// The body of a scene object: position, size, rotation, velocities, mass
// properties, material and a convex collision polygon of up to 64 points.
// The body integrates itself once per scene step.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/stringTable.h"
#include "math/mMatrix2F.h"
#include "math/mPoint2F.h"

struct CollisionRecord;

class fxPhysics2D
{
public:
   static constexpr uint32_t kMaxPolygonPoints = 64;
   /// Candidate axes of one test: the relative velocity's perpendicular, every
   /// edge of both polygons and the directions of two-point polygons.
   static constexpr uint32_t kMaxCollisionAxes = 1 + 2 * kMaxPolygonPoints + 2;
   /// The time a pick's temporary body is swept over: the float nearest 1/300.
   static constexpr float kPickSweepTime = 0.0033333334f;
   /// Sizes below this (or negative) are stored as kMinimumSize.
   static constexpr float kSizeEpsilon = 1e-6f;
   static constexpr float kMinimumSize = 2e-6f;

   fxPhysics2D();
   virtual ~fxPhysics2D() = default;

   /// Binds the body to its owner and resets motion, material and shape.
   void initialise(uint32_t ownerId, InternedString referenceName = nullptr);
   /// One step of dt seconds.
   virtual void update(float dt);

   bool isInitialised() const { return mInitialised; }
   uint32_t getOwnerId() const { return mOwnerId; }
   InternedString getReferenceName() const { return mReferenceName; }

   // ---- placement ------------------------------------------------------------------
   void setPosition(const Point2F& position) { mPosition = position; }
   const Point2F& getPosition() const { return mPosition; }
   void setSize(const Point2F& size);
   const Point2F& getSize() const { return mSize; }
   const Point2F& getHalfSize() const { return mHalfSize; }
   void setCollisionScale(const Point2F& scale);
   const Point2F& getCollisionScale() const { return mCollisionScale; }
   /// The internal angle (the negated user angle), stored as given; update
   /// reduces it modulo 360.
   void setRotation(float degrees);
   float getRotation() const { return mRotation; }
   /// Turns local vectors by the user angle (the negated internal one).
   const Matrix2F& getRotationMatrix() const { return mRotationMatrix; }

   // ---- motion ---------------------------------------------------------------------
   /// Clamped to the speed limits and rounded to six decimals.
   void setLinearVelocity(const Point2F& velocity);
   const Point2F& getLinearVelocity() const { return mLinearVelocity; }
   /// Degrees per second with the internal sign; clamped and rounded.
   void setAngularVelocity(float degreesPerSecond);
   float getAngularVelocity() const { return mAngularVelocity; }
   float getAngularVelocityRadians() const;
   void setAutoRotation(float degreesPerSecond) { mAutoRotation = degreesPerSecond; }
   float getAutoRotation() const { return mAutoRotation; }
   void setMinLinearVelocity(float v) { mMinLinearVelocity = v; }
   void setMaxLinearVelocity(float v) { mMaxLinearVelocity = v; }
   void setMinAngularVelocity(float v) { mMinAngularVelocity = v; }
   void setMaxAngularVelocity(float v) { mMaxAngularVelocity = v; }
   float getMinLinearVelocity() const { return mMinLinearVelocity; }
   float getMaxLinearVelocity() const { return mMaxLinearVelocity; }
   float getMinAngularVelocity() const { return mMinAngularVelocity; }
   float getMaxAngularVelocity() const { return mMaxAngularVelocity; }
   /// Accumulated into the next update: force scale x impulse x inverse mass.
   void applyImpulse(const Point2F& impulse);
   void applyAngularImpulse(float impulse);
   const Point2F& getLinearImpulse() const { return mLinearImpulse; }
   /// Stops all motion and drops pending impulses.
   void setAtRest();
   bool getAtRest() const;
   void setPhysicsSuppress(bool suppress);
   bool getPhysicsSuppress() const { return mPhysicsSuppress; }
   void setConstantForce(const Point2F& force, bool gravitic)
   {
      mConstantForce = force;
      mGraviticConstantForce = gravitic;
   }
   const Point2F& getConstantForce() const { return mConstantForce; }
   bool getGraviticConstantForce() const { return mGraviticConstantForce; }

   // ---- material -------------------------------------------------------------------
   void setDensity(float density);
   float getDensity() const { return mDensity; }
   void setFriction(float v) { mFriction = v; }
   float getFriction() const { return mFriction; }
   void setRestitution(float v) { mRestitution = v; }
   float getRestitution() const { return mRestitution; }
   void setRelaxation(float v) { mRelaxation = v; }
   float getRelaxation() const { return mRelaxation; }
   void setForceScale(float v) { mForceScale = v; }
   float getForceScale() const { return mForceScale; }
   void setDamping(float v) { mDamping = v; }
   float getDamping() const { return mDamping; }

   float getMass() const { return mMass; }
   float getInverseMass() const { return mInverseMass; }
   float getInertia() const { return mInertia; }
   float getInverseInertia() const { return mInverseInertia; }
   /// A body without mass (density 0) never moves.
   bool isStatic() const { return std::abs(mMass) < 1e-6f; }

   // ---- collision polygon ----------------------------------------------------------------
   /// n points: 1 the centre, 4 the square, otherwise a regular polygon.
   /// False (polygon unchanged) outside 1..64.
   bool setCollisionPolyPrimitive(int32_t pointCount);
   /// n points read from "x y x y ..."; a text of fewer than 2n numbers or a
   /// non-convex polygon falls back to the square. False for a bad count.
   bool setCollisionPolyCustom(int32_t pointCount, const char* points);
   uint32_t getPolygonCount() const { return mPolygonCount; }
   const Point2F& getLocalPoint(uint32_t i) const { return mLocalPolygon[i]; }
   /// Local polygon x collision scale x half-size, unrotated.
   const Point2F& getWorldSizePoint(uint32_t i) const { return mWorldSizePolygon[i]; }

   /// The polygon point i in world space: rotated and moved to the position.
   Point2F getWorldPoint(uint32_t i) const { return mPosition + mRotationMatrix.apply(mWorldSizePolygon[i]); }

   // ---- collision ---------------------------------------------------------------------------
   /// Clips the segment start..end against the polygon. On a hit, `time` is
   /// the entry fraction (0 when start lies inside) and `normal` the entry
   /// edge's outward unit normal in world space (0 0 when start lies inside).
   /// A zero-length segment is a point test; points on an edge are inside.
   bool castRay(const Point2F& start, const Point2F& end, float& time, Point2F& normal) const;
   bool isPointInside(const Point2F& point) const;

   /// The swept test of the record's source body against its destination
   /// over dt: fills collided, normal (from the destination towards the
   /// source), time and the contacts. False when they do not collide.
   static bool processCollision(float dt, CollisionRecord& record);
   /// Merges two contacts into their midpoint on both bodies.
   static void mergeContacts(CollisionRecord& record);
   /// Moves overlapping bodies apart along the contact, each by its share of
   /// the inverse masses (scaled by the source's relaxation unless ignored).
   static void correctPositions(CollisionRecord& record, bool ignoreRelaxation);
   /// Impulse response with the source's friction and restitution.
   static void resolveCollision(CollisionRecord& record, bool ignoreRelaxation);

private:
   void rebuildWorldPolygon();
   void rebuildMassProperties();
   void setSquare();
   /// The response's new velocity and its angular change in radians per second.
   void applyResponse(const Point2F& velocity, float angularChange);
   void buildPrimitive(uint32_t pointCount);

   bool mInitialised = false;
   uint32_t mOwnerId = 0;
   InternedString mReferenceName = nullptr;

   std::array<Point2F, kMaxPolygonPoints> mLocalPolygon{};
   std::array<Point2F, kMaxPolygonPoints> mWorldSizePolygon{};
   uint32_t mPolygonCount = 0;

   bool mPhysicsSuppress = false;
   Point2F mPosition;
   Point2F mSize{10.0f, 10.0f};
   Point2F mHalfSize{5.0f, 5.0f};
   Point2F mCollisionScale{1.0f, 1.0f};
   Point2F mConstantForce;
   bool mGraviticConstantForce = false;
   float mRotation = 0.0f;
   float mAutoRotation = 0.0f;

   float mDensity = 0.01f;
   float mFriction = 0.3f;
   float mRestitution = 0.2f;
   float mRelaxation = 0.5f;
   float mForceScale = 1.0f;
   float mDamping = 0.0f;

   float mMass = 0.0f;
   float mInverseMass = 0.0f;
   float mInertia = 0.0f;
   float mInverseInertia = 0.0f;

   Point2F mLinearVelocity;
   // Degrees per second: scripts read back exactly what they set.
   float mAngularVelocity = 0.0f;
   float mMinLinearVelocity = 0.0f;
   float mMaxLinearVelocity = 2500.0f;
   float mMinAngularVelocity = 0.0f;
   float mMaxAngularVelocity = 2500.0f;

   Matrix2F mRotationMatrix;
   Point2F mLinearImpulse;
   float mAngularImpulse = 0.0f;
};

class fxSceneObject2D;

/// One collision between two bodies, as the test reports it to the
/// response and to script. A time of 0 or more is when the bodies start to
/// touch within the step; a negative time is the depth of an overlap.
struct CollisionRecord
{
   bool collided = false;
   bool sourceMayRespond = false;
   bool destinationMayRespond = false;
   fxSceneObject2D* sourceObject = nullptr;
   fxSceneObject2D* destinationObject = nullptr;
   fxPhysics2D* sourceBody = nullptr;
   fxPhysics2D* destinationBody = nullptr;
   Point2F normal;
   float time = 0.0f;
   uint32_t contactCount = 0;
   Point2F sourceContacts[2];
   Point2F destinationContacts[2];
};
