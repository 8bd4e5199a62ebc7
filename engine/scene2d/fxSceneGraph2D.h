#pragma once
// One 2D world: the list of its scene objects, their spatial container, the
// scene clock with fixed or variable physics steps, layers and draw order,
// deferred deletion, debug switches and frame statistics. The one scene
// ticker advances every scene graph once per frame.
#include <array>
#include <cstdint>
#include <vector>

#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "math/mRandomLCG.h"
#include "math/mRectF.h"
#include "scene2d/fxSceneContainer2D.h"
#include "scene2d/sceneDebugStats.h"

class fxPhysics2D;
class fxSceneObject2D;
class fxSceneWindow2D;

class fxSceneGraph2D : public SimObject
{
   DECLARE_CONOBJECT(fxSceneGraph2D, SimObject);
   static void declareFields();

   static constexpr uint32_t kMaxLayers = 32;

   enum DebugBits : uint32_t
   {
      DebugBanner = 0x01,
      DebugBoxes = 0x02,
      DebugLinkPoints = 0x04,
      DebugMounts = 0x08,
      DebugWorldLimits = 0x10,
      DebugCollisionPolygons = 0x20,
   };

   enum DrawOrderCommand : int32_t
   {
      DrawFront = 0,
      DrawBack = 1,
      DrawForward = 2,
      DrawBackward = 3,
   };

   fxSceneGraph2D();
   ~fxSceneGraph2D() override;

   bool onAdd() override;
   void onRemove() override;

   // ---- membership ----------------------------------------------------------------------
   /// False with the console message when refused.
   bool addToScene(fxSceneObject2D* object);
   bool removeFromScene(fxSceneObject2D* object);
   /// Removes every member; deletes them when asked.
   void clearScene(bool deleteObjects);
   /// Rebuilds the container after clearing the scene (deleting its objects).
   bool initialise(float binSize, int32_t binCount, bool useLayerSorting, bool lastInFrontSorting);
   void queueSafeDelete(fxSceneObject2D* object);
   /// Deletes pending objects (all when forced, else when all are ready, or
   /// only the ready ones), telling the script `onSafeDelete` first.
   void processPendingDeletes(bool forced);

   fxSceneObject2D* getObjectHead() const;
   /// Object count of the list walk (objects added while enabled).
   uint32_t getSceneObjectCount() const { return mObjectCount; }
   /// Every member, linked or not.
   const std::vector<fxSceneObject2D*>& getMembers() const { return mMembers; }
   /// 1-based list position of a linked object, 0 when it is not in the list.
   uint32_t listPosition(const fxSceneObject2D* object) const;
   size_t pendingDeleteCount() const { return mPendingDeletes.size(); }

   // ---- time --------------------------------------------------------------------------------
   /// One frame: pending deletions, the steps the timing asks for, then
   /// `onUpdateScene`.
   void updateScene(float elapsed);
   /// One step of dt seconds.
   void stepScene(float dt, SceneDebugStats& stats);
   float getSceneTime() const { return mSceneTime; }
   void setScenePause(bool pause) { mScenePause = pause; }
   bool getScenePause() const { return mScenePause; }
   /// Rates must be positive and finite: false with the console message.
   bool setScenePhysicsLimitFPS(float fps);
   bool setScenePhysicsTargetFPS(float fps);
   float getScenePhysicsLimitFPS() const { return mLimitFPS; }
   float getScenePhysicsTargetFPS() const { return mTargetFPS; }
   void setScenePhysicsMaxIterations(int32_t n) { mMaxIterations = n; }
   int32_t getScenePhysicsMaxIterations() const { return mMaxIterations; }
   void setScenePhysicsFPSActive(bool active) { mFPSActive = active; }
   bool getScenePhysicsFPSActive() const { return mFPSActive; }
   void setConstantForce(const Point2F& force, bool gravitic)
   {
      mConstantForce = force;
      mGraviticConstantForce = gravitic;
   }
   const Point2F& getConstantForce() const { return mConstantForce; }
   bool getGraviticConstantForce() const { return mGraviticConstantForce; }
   float getLastStepTime() const { return mLastStepTime; }
   float getMinFPS() const { return mMinFPS; }
   float getMaxFPS() const { return mMaxFPS; }
   uint32_t getFrameDown() const { return mFrameDown; }
   uint32_t getMaxReloc() const { return mMaxReloc; }
   uint32_t getMaxCollis() const { return mMaxCollis; }

   // ---- draw order and rendering ----------------------------------------------------------
   static int32_t drawOrderCommand(const char* text);
   bool setLayerDrawOrder(fxSceneObject2D* object, int32_t command);
   bool setSceneDrawOrder(fxSceneObject2D* object, int32_t command);
   bool getUseLayerSorting() const { return mUseLayerSorting; }
   bool getLastInFrontSorting() const { return mLastInFrontSorting; }
   /// Draws the objects whose boxes meet `view`, layers 31 to 0, then
   /// restores the default drawing state.
   void renderView(const RectF& view, uint32_t layerMask, uint32_t groupMask, SceneDebugStats& stats);
   void attachWindow(fxSceneWindow2D* window);
   void detachWindow(fxSceneWindow2D* window);
   const std::vector<fxSceneWindow2D*>& getAttachedWindows() const { return mWindows; }
   fxSceneWindow2D* getRenderingWindow() const { return mRenderingWindow; }
   void setRenderingWindow(fxSceneWindow2D* window) { mRenderingWindow = window; }

   // ---- picking ----------------------------------------------------------------------------
   /// The objects a pick selects, front layer first and by ascending layer
   /// order key within a layer (lines: nearest first). The list is the
   /// scene's own and the next pick reuses it.
   const std::vector<fxSceneObject2D*>& pickPoint(const Point2F& point, uint32_t layerMask, uint32_t groupMask,
                                                  bool showInvisible);
   /// Objects whose collision polygon touches the rectangle between two corners.
   const std::vector<fxSceneObject2D*>& pickRect(const Point2F& corner1, const Point2F& corner2, uint32_t layerMask,
                                                 uint32_t groupMask, bool showInvisible);
   /// Objects whose collision polygon touches the ellipse of radii rx, ry.
   const std::vector<fxSceneObject2D*>& pickRadius(const Point2F& centre, const Point2F& radii, uint32_t layerMask,
                                                   uint32_t groupMask, bool showInvisible);
   const std::vector<fxSceneObject2D*>& pickLine(const Point2F& start, const Point2F& end, uint32_t layerMask,
                                                 uint32_t groupMask, bool showInvisible);

   // ---- debug and statistics -----------------------------------------------------------------
   void setDebugOn(uint32_t mask) { mDebugMask |= mask; }
   void setDebugOff(uint32_t mask) { mDebugMask &= ~mask; }
   uint32_t getDebugMask() const { return mDebugMask; }
   SceneDebugStats& getDebugStats() { return mDebugStats; }
   /// The record the running step counts into (the scene's own outside a step).
   SceneDebugStats& currentStats() { return mCurrentStats ? *mCurrentStats : mDebugStats; }
   fxSceneContainer2D& getContainer() { return mContainer; }
   /// The scene's own generator: random starts of animations draw from it.
   MRandomLCG& getRandom() { return mRandom; }
   uint32_t getUpdateSequence() const { return mUpdateSequence; }

   // ---- scene files --------------------------------------------------------------------------
   void setLoading(bool loading) { mLoading = loading; }
   bool isLoading() const { return mLoading; }
   uint32_t& saveSerial() { return mSaveSerial; }
   static constexpr char kFileTag[4] = {'2', 'D', 'S', 'G'};
   static constexpr uint32_t kFileVersion = 2;

   /// Keeps list walks valid while callbacks unlink objects: the object a
   /// cursor would visit next moves on when it leaves the list.
   struct WalkCursor
   {
      explicit WalkCursor(fxSceneGraph2D* scene);
      ~WalkCursor();
      WalkCursor(const WalkCursor&) = delete;
      WalkCursor& operator=(const WalkCursor&) = delete;
      SimObjectPtr<fxSceneGraph2D> scene;
      fxSceneObject2D* next = nullptr;
   };

private:
   friend class fxSceneObject2D;

   void linkAtTail(fxSceneObject2D* object);
   void linkAfter(fxSceneObject2D* object, fxSceneObject2D* after);
   void unlink(fxSceneObject2D* object);
   void removeMember(fxSceneObject2D* object);
   /// The objects of a layer sorted by ascending layer order key.
   std::vector<fxSceneObject2D*> layerObjects(uint32_t layer) const;
   bool moveToLayer(fxSceneObject2D* object, uint32_t layer);
   /// The container's callback of picks: files the object under its layer.
   static void collectIntoLayer(fxSceneObject2D* object, void* scene);
   void clearPickLists();
   /// Walks the layer lists front to back (sorted by key when the scene
   /// sorts) into the result list, keeping the objects `test` accepts.
   template <class Test>
   void keepPicked(Test&& test);
   /// The precise test of area picks: a probe body against each candidate.
   const std::vector<fxSceneObject2D*>& pickWithProbe(fxPhysics2D& probe, const RectF& area, uint32_t layerMask,
                                                      uint32_t groupMask, bool showInvisible);

   SimObjectPtr<SimObject> mConfig;

   fxSceneObject2D* mHead = nullptr;
   uint32_t mObjectCount = 0;
   std::vector<fxSceneObject2D*> mMembers;
   std::vector<WalkCursor*> mCursors;

   float mSceneTime = 0.0f;
   bool mScenePause = false;
   float mLimitFPS = 20.0f;
   float mTargetFPS = 100.0f;
   int32_t mMaxIterations = 3;
   bool mFPSActive = false;
   Point2F mConstantForce;
   bool mGraviticConstantForce = false;

   float mMinFPS = 10000.0f;
   float mMaxFPS = 0.0f;
   float mLastStepTime = 0.0f;
   float mAccumulator = 0.0f;
   float mOverflowTime = 0.0f;
   uint32_t mFrameDown = 0;
   uint32_t mStepLessFrames = 0;

   uint32_t mDebugMask = 0;
   fxSceneContainer2D mContainer;
   uint32_t mMaxReloc = 0;
   uint32_t mMaxCollis = 0;
   uint32_t mUpdateSequence = 1;
   int32_t mLayerOrderCounter = 0;
   bool mUseLayerSorting = true;
   bool mLastInFrontSorting = true;
   bool mLoading = false;
   uint32_t mSaveSerial = 0;

   fxSceneWindow2D* mRenderingWindow = nullptr;
   std::vector<fxSceneWindow2D*> mWindows;
   SceneDebugStats mDebugStats;
   MRandomLCG mRandom;
   SceneDebugStats* mCurrentStats = nullptr;
   std::vector<SimObjectPtr<fxSceneObject2D>> mPendingDeletes;
   std::array<std::vector<fxSceneObject2D*>, kMaxLayers> mLayerLists;
   std::vector<fxSceneObject2D*> mResultList;
};
