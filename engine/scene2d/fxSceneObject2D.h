#pragma once
// The base of everything that lives in a scene graph: a body in the world,
// layer and group, visibility and enabling, lifetime, world limits, link
// points and mounting, blending and debug drawing. Subclasses override the
// virtual operations below to draw themselves and to advance per step.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "dgl/gColor.h"
#include "math/mMatrix2F.h"
#include "math/mRectF.h"
#include "scene2d/fxPhysics2D.h"
#include "scene2d/fxSceneContainer2D.h"
#include "scene2d/sceneDebugStats.h"

class fxSceneGraph2D;
class fxSceneWindow2D;
class Stream;

class fxSceneObject2D : public SimObject
{
   DECLARE_CONOBJECT(fxSceneObject2D, SimObject);
   static void declareFields();

   static constexpr uint32_t kMaxLayers = 32;
   static constexpr uint32_t kMaxGroups = 32;
   static constexpr float kMaxWorldLimitExtent = 10000.0f;

   /// A link point: local coordinates in -1..+1 of the half-size, its world
   /// position, and how many users asked for it.
   struct LinkPoint
   {
      uint32_t references = 0;
      Point2F local;
      Point2F world;
   };

   fxSceneObject2D();
   ~fxSceneObject2D() override;

   bool onAdd() override;
   void onRemove() override;

   // ---- virtual operations, in slot order ------------------------------------------
   virtual void setSize(const Point2F& size);
   virtual fxPhysics2D& getPhysics() { return mPhysics; }
   /// Queues the object on its scene's pending-delete list, or deletes it at
   /// once outside a scene; a child (owned by another object) ignores it.
   virtual void safeDelete();
   virtual void onSceneAdded() {}
   virtual void onSceneRemoved() {}
   /// `parent`, on which this object is mounted, leaves its scene.
   virtual void onParentRemoved(fxSceneObject2D* parent);
   /// Before the step's motion, after the forces.
   virtual void preIntegrate(float /*dt*/) {}
   virtual bool isPointInObject(const Point2F& point);
   virtual std::span<fxPhysics2D* const> getCollisionBodies() { return mCollisionBodies; }
   virtual void onCollision(const CollisionRecord& record);
   virtual void onCollisionHook(const CollisionRecord& /*record*/) {}
   /// Tests the object's body against the bodies of its candidates over
   /// dt, handling each collision; stops when the object is going away.
   virtual void checkCollisions(float dt, SceneDebugStats& stats);
   /// Counts, tells the hook and both sides' scripts, then responds.
   virtual void handleCollision(CollisionRecord& record, SceneDebugStats& stats);
   /// The earliest collision within `time`; false when none.
   virtual bool castCollision(float time, CollisionRecord& result);
   virtual bool loadStream(Stream& stream);
   virtual bool writeStream(Stream& stream);
   /// Per-step advance of subclasses (animation, particles).
   virtual void integrateObject(float /*sceneTime*/, float /*dt*/, SceneDebugStats& /*stats*/) {}
   /// Draws the object; the base draws only its debug overlays.
   virtual void renderObject(const RectF& view, const RectF& overlap);

   // ---- scene membership ---------------------------------------------------------------
   fxSceneGraph2D* getSceneGraph() const { return mScene; }
   bool isLinked() const { return mNext != this; }
   fxSceneObject2D* getNextLinked() const { return mNext; }
   int32_t getLayerOrder() const { return mLayerOrder; }
   void setLayerOrder(int32_t key) { mLayerOrder = key; }
   uint32_t getUpdateSequence() const { return mUpdateSequence; }
   fxContainerData2D& containerData() { return mContainer; }

   // ---- flags subclasses set ---------------------------------------------------------------
   bool getMaySend() const { return mMaySend; }
   bool getMayReceive() const { return mMayReceive; }
   bool isPickable() const { return mPickable; }
   bool isAlwaysInScope() const { return mAlwaysInScope; }
   bool isReadyForDeletion() const { return mReadyForDeletion; }
   bool isChild() const { return mIsChild; }
   void setIsChild(bool child) { mIsChild = child; }
   bool isPendingDelete() const { return mPendingDelete; }
   bool hasCompletedStep() const { return mCompletedStep; }

   // ---- state ------------------------------------------------------------------------------------
   void setEnabled(bool enabled);
   bool isEnabled() const { return mEnabled; }
   void setVisible(bool visible) { mVisible = visible; }
   bool isVisible() const { return mVisible; }
   void setPosition(const Point2F& position);
   Point2F getPosition() const { return mPhysics.getPosition(); }
   Point2F getSize() const { return mPhysics.getSize(); }
   /// The user angle, stored as given (a step reduces it modulo 360).
   void setRotation(float degrees);
   float getRotation() const { return 0.0f - mPhysics.getRotation(); }
   void setMountRotation(float degrees);
   float getMountRotation() const { return mMountRotation; }
   void setAutoMountRotation(float degreesPerSecond) { mAutoMountRotation = degreesPerSecond; }
   float getAutoMountRotation() const { return mAutoMountRotation; }
   void setFlip(bool flipX, bool flipY);
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }
   /// False with the console message for a layer or group outside 0..31.
   bool setLayer(int32_t layer);
   uint32_t getLayer() const { return mLayer; }
   uint32_t getLayerMask() const { return 1u << mLayer; }
   bool setGroup(int32_t group);
   uint32_t getGroup() const { return mGroup; }
   uint32_t getGroupMask() const { return 1u << mGroup; }
   void setLifetime(float seconds) { mLifetime = seconds; }
   float getLifetime() const { return mLifetime; }
   void setDebugMask(uint32_t mask) { mDebugMask = mask; }
   /// The "config" datablock as set, valid or not.
   SimObject* getConfig() const { return mConfig.get(); }
   uint32_t getDebugMask() const { return mDebugMask; }

   // ---- spatial data -------------------------------------------------------------------------------
   /// Corners, box and link points from the body; re-bins an enabled object
   /// of a scene.
   void updateSpatialData();
   const RectF& getWorldBox() const { return mWorldBox; }
   const std::array<Point2F, 4>& getWorldCorners() const { return mWorldCorners; }
   const std::array<Point2F, 4>& getLocalCorners() const { return mLocalCorners; }
   const RectF& getLocalRect() const { return mLocalRect; }
   /// World point to object space (-1..+1 across the object).
   Point2F getLocalPoint(const Point2F& world) const;

   // ---- link points and mounting ------------------------------------------------------------------
   int32_t addLinkPoint(const Point2F& local);
   uint32_t getLinkCount() const { return static_cast<uint32_t>(mLinkPoints.size()); }
   const LinkPoint* getLinkPoint(int32_t index) const;
   /// The mount node index, or -1 with the console message.
   int32_t mount(fxSceneObject2D* parent, const Point2F& offset, float force, bool trackRotation, bool sendToMount,
                 bool ownedByMount, bool inheritAttributes);
   /// False with the message when the object is in no scene.
   bool dismount();
   bool isMounted() const { return mMountParent != nullptr; }
   fxSceneObject2D* getMountParent() const { return mMountParent; }
   float getMountForce() const { return mMountForce; }
   bool getMountOwned() const { return mMountOwned; }
   /// One step of following the mount node.
   void followMount(float dt);
   /// The scene window whose camera follows this object, or none.
   fxSceneWindow2D* getMountedCamera() const;
   void setMountedCamera(fxSceneWindow2D* window);

   // ---- world limits ---------------------------------------------------------------------------------
   /// `area` = min x, min y, max x, max y; none with mode OFF. False (and
   /// nothing changed) for a refused area.
   bool setWorldLimit(int32_t mode, const float* area, bool callback);
   int32_t getWorldLimitMode() const { return mWorldLimitMode; }
   const Point2F& getWorldLimitMin() const { return mWorldLimitMin; }
   const Point2F& getWorldLimitMax() const { return mWorldLimitMax; }
   bool getWorldLimitCallback() const { return mWorldLimitCallback; }
   /// The per-step wall test: left, right, top, bottom over dt.
   void checkWorldLimits(float dt);

   // ---- collision switches ------------------------------------------------------------------------
   void setCollisionActive(bool send, bool receive);
   bool getCollisionActiveSend() const { return mCollisionActiveSend; }
   bool getCollisionActiveReceive() const { return mCollisionActiveReceive; }
   void setCollisionPhysics(bool send, bool receive)
   {
      mCollisionPhysicsSend = send;
      mCollisionPhysicsReceive = receive;
   }
   bool getCollisionPhysicsSend() const { return mCollisionPhysicsSend; }
   bool getCollisionPhysicsReceive() const { return mCollisionPhysicsReceive; }
   void setCollisionMasks(uint32_t groupMask, uint32_t layerMask)
   {
      mCollisionGroupMask = groupMask;
      mCollisionLayerMask = layerMask;
   }
   uint32_t getCollisionGroupMask() const { return mCollisionGroupMask; }
   uint32_t getCollisionLayerMask() const { return mCollisionLayerMask; }
   void setCollisionCallback(bool flag) { mCollisionCallback = flag; }
   bool getCollisionCallback() const { return mCollisionCallback; }
   void setCollisionSuppress(bool flag) { mCollisionSuppress = flag; }
   bool getCollisionSuppress() const { return mCollisionSuppress; }
   /// False with the console message for a component outside (0, 1].
   bool setCollisionScale(const Point2F& scale);

   // ---- blending ----------------------------------------------------------------------------------
   void setBlending(bool enabled, int32_t srcFactor, int32_t dstFactor);
   bool getBlending() const { return mBlending; }
   int32_t getSrcBlendFactor() const { return mSrcBlendFactor; }
   int32_t getDstBlendFactor() const { return mDstBlendFactor; }
   void setBlendColour(const ColorF& colour) { mBlendColour = colour; }
   const ColorF& getBlendColour() const { return mBlendColour; }
   /// Sets GL blending from the object's state.
   void applyBlending() const;
   /// The overlays the scene's and the object's debug masks select.
   void renderDebugOverlays(uint32_t debugMask) const;

private:
   // What the container's queries read of every object they meet, kept
   // together ahead of the large body so that one or two cache lines serve.
   fxContainerData2D mContainer;
   RectF mWorldBox;
   fxSceneGraph2D* mScene = nullptr;
   uint32_t mLayer = 0;
   uint32_t mGroup = 0;
   bool mEnabled = true;
   bool mVisible = true;
   bool mPendingDelete = false;
   bool mCollisionActiveReceive = false;
   bool mCollisionSuppress = false;

protected:
   fxPhysics2D mPhysics;
   std::vector<fxPhysics2D*> mCollisionBodies;
   // Weak: collision callbacks may delete any candidate.
   std::vector<SimObjectPtr<fxSceneObject2D>> mCollisionCandidates;

   // Flags of the class: subclasses set them in their constructors.
   bool mMaySend = true;
   bool mMayReceive = true;
   bool mPickable = true;
   bool mAlwaysInScope = false;
   bool mReadyForDeletion = true;
   bool mIsChild = false;

private:
   friend class fxSceneGraph2D;
   // A camera holds a reference on the link point it follows.
   friend class fxSceneWindow2D;

   struct MountedChild
   {
      fxSceneObject2D* child = nullptr;
      uint32_t count = 0;
   };

   void addMountedChild(fxSceneObject2D* child);
   void removeMountedChild(fxSceneObject2D* child);
   bool removeMountNodeReference(int32_t node);
   /// Dismounts the camera that follows this object, if any.
   void releaseMountedCamera();
   void applyConfig();
   /// Whether this side of a collision takes part in the response.
   bool mayRespond(bool physicsFlag);
   /// Fills `out` with the candidates of a step of dt.
   void findCandidates(float dt, std::vector<SimObjectPtr<fxSceneObject2D>>& out);

   SimObjectPtr<SimObject> mConfig;
   SimObjectPtr<SimObject> mSceneField;

   bool mFlipX = false;
   bool mFlipY = false;
   float mMountRotation = 0.0f;
   float mAutoMountRotation = 0.0f;
   float mLifetime = 0.0f;

   int32_t mWorldLimitMode = 0;
   Point2F mWorldLimitMin;
   Point2F mWorldLimitMax;
   bool mWorldLimitCallback = false;
   // Static boxes just outside the limit area, only while a mode is set.
   std::unique_ptr<std::array<fxPhysics2D, 4>> mWalls;

   bool mCollisionActiveSend = false;
   bool mCollisionPhysicsSend = false;
   bool mCollisionPhysicsReceive = false;
   uint32_t mCollisionGroupMask = 0xFFFFFFFFu;
   uint32_t mCollisionLayerMask = 0xFFFFFFFFu;
   bool mCollisionCallback = false;

   bool mBlending = true;
   int32_t mSrcBlendFactor = 770;
   int32_t mDstBlendFactor = 771;
   ColorF mBlendColour;
   uint32_t mDebugMask = 0;

   bool mCompletedStep = false;

   // Scene membership.
   fxSceneObject2D* mNext = this;
   fxSceneObject2D* mPrevious = this;
   size_t mMemberIndex = 0;
   int32_t mLayerOrder = 0;
   uint32_t mUpdateSequence = 0;

   // Mounting.
   fxSceneObject2D* mMountParent = nullptr;
   Point2F mMountOffset;
   int32_t mMountNode = -1;
   float mMountForce = 0.0f;
   bool mMountTrackRotation = false;
   bool mMountOwned = false;
   bool mMountInheritAttributes = false;
   std::vector<MountedChild> mMountedChildren;
   // Weak both ways: the window and the object may each go first.
   SimObjectPtr<fxSceneWindow2D> mMountedCamera;

   std::vector<LinkPoint> mLinkPoints;

   // Spatial data.
   std::array<Point2F, 4> mLocalCorners{};
   RectF mLocalRect;
   Matrix2F mLinkRotation;
   std::array<Point2F, 4> mWorldCorners{};
};
