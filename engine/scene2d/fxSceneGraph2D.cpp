/*
 * Keeps a 2D scene: every object that was added sits in a member vector and in the spatial
 * container, and enabled ones are also linked into a circular list that runs through a sentinel
 * head object. updateScene turns frame time into whole or fixed steps, and each stepScene walks
 * that list twice: forces and re-binning first, then collisions, integration, mounts and
 * lifetimes. Rendering and picking ask the container for candidates, sort them by layer and
 * in-layer order, then test them exactly. Walk cursors registered with the scene let callbacks
 * remove objects mid-walk, and SimObjectPtr checks after each callback stop work on a deleted
 * scene or object. onAdd must run before addToScene, which refuses objects until the head exists.
 */
#include "scene2d/fxSceneGraph2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/console.h"
#include "console/simManager.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "core/strUtil.h"
#include "dgl/dgl.h"
#include "scene2d/fxSceneGraphDatablock2D.h"
#include "scene2d/fxSceneObject2D.h"
#include "scene2d/fxBaseDatablock2D.h"
#include "scene2d/fxSceneTicker.h"
#include "scene2d/fxSceneUtil2D.h"
#include "scene2d/fxSceneWindow2D.h"

IMPLEMENT_CONOBJECT(fxSceneGraph2D);

using Scene2D::objectText;

// The cursor enters the scene's list so that unlink can move its `next` past an object being
// removed. The destructor leaves that list only while the scene still exists.
fxSceneGraph2D::WalkCursor::WalkCursor(fxSceneGraph2D* walked) : scene(walked) { walked->mCursors.push_back(this); }

fxSceneGraph2D::WalkCursor::~WalkCursor()
{
   if (fxSceneGraph2D* walked = scene.get())
      std::erase(walked->mCursors, this);
}

fxSceneGraph2D::fxSceneGraph2D() = default;

// Only the sentinel head is owned here. Member objects are released through clearScene in
// onRemove.
fxSceneGraph2D::~fxSceneGraph2D() { delete mHead; }

void fxSceneGraph2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("config", TypeSimObjectPtr, mConfig);
}

// The config block's physics settings are copied only when its container settings were accepted.
// With no config block, or with bin settings the container refused, the container gets 20-unit
// bins on a 256 grid and both sorting flags are on. The head is created once and kept if the scene
// is added again.
bool fxSceneGraph2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (fxSceneGraphDatablock2D* block = Scene2D::configAs<fxSceneGraphDatablock2D>(mConfig.get(), "fxSceneGraph2D"))
   {
      mContainer.initialise(this, block->containerBinSize, block->containerBinCount);
      mUseLayerSorting = block->useLayerSorting;
      mLastInFrontSorting = block->lastInFrontSorting;
      mLimitFPS = block->scenePhysicsLimitFPS;
      mTargetFPS = block->scenePhysicsTargetFPS;
      mMaxIterations = block->scenePhysicsMaxIterations;
      mFPSActive = block->scenePhysicsFPSActive;
   }
   if (!mContainer.isInitialised())
   {
      mContainer.initialise(this, 20.0f, 256);
      mUseLayerSorting = true;
      mLastInFrontSorting = true;
   }
   if (!mHead)
      mHead = new fxSceneObject2D;
   fxSceneTicker::joinScene(this);
   for (auto& list : mLayerLists)
      list.clear();
   mResultList.clear();
   return true;
}

void fxSceneGraph2D::onRemove()
{
   SimObjectPtr<fxSceneGraph2D> self(this);
   // Clearing can queue objects for deletion. The forced pass that follows deletes them at once,
   // whether or not they report being ready.
   clearScene(true);
   // Objects queued meanwhile are deleted without waiting.
   processPendingDeletes(true);
   mPendingDeletes.clear();
   // Each window lets go of the scene (and dismounts its camera).
   std::vector<fxSceneWindow2D*> windows;
   // The vector is taken out first, so detachScene can call back into detachWindow without
   // changing the vector this loop walks.
   windows.swap(mWindows);
   for (fxSceneWindow2D* window : windows)
      window->detachScene();
   mRenderingWindow = nullptr;
   fxSceneTicker::leaveScene(this);
   Parent::onRemove();
}

// ---- the object list --------------------------------------------------------------------

void fxSceneGraph2D::linkAfter(fxSceneObject2D* object, fxSceneObject2D* after)
{
   // The order of the four stores matters. `after->mNext` has to be read into the object before it
   // is overwritten, or the old successor would be lost.
   object->mPrevious = after;
   object->mNext = after->mNext;
   after->mNext->mPrevious = object;
   after->mNext = object;
}

// The head's predecessor is the tail. In an empty list that is the head itself, so the object
// becomes the only element.
void fxSceneGraph2D::linkAtTail(fxSceneObject2D* object) { linkAfter(object, mHead->mPrevious); }

void fxSceneGraph2D::unlink(fxSceneObject2D* object)
{
   // A cursor whose next object is being removed moves on to that object's successor. This lets a
   // step loop go on after a callback removes the object it was about to visit.
   for (WalkCursor* cursor : mCursors)
      if (cursor->next == object)
         cursor->next = object->mNext;
   object->mPrevious->mNext = object->mNext;
   object->mNext->mPrevious = object->mPrevious;
   // Pointing the object at itself marks it as out of the list and keeps a later unlink harmless.
   object->mNext = object->mPrevious = object;
}

void fxSceneGraph2D::removeMember(fxSceneObject2D* object)
{
   size_t index = object->mMemberIndex;
   // The index is only trusted when it still names this object, so an object that is not a member
   // leaves the vector unchanged.
   if (index >= mMembers.size() || mMembers[index] != object)
      return;
   // Swap-and-pop takes O(1) time but changes member order. The moved object's index is rewritten
   // to match. When the object is last, it is copied onto itself and then popped.
   mMembers[index] = mMembers.back();
   mMembers[index]->mMemberIndex = index;
   mMembers.pop_back();
}

fxSceneObject2D* fxSceneGraph2D::getObjectHead() const
{
   return mHead && mHead->mNext != mHead ? mHead->mNext : nullptr;
}

// Gives a 1-based position found by a linear walk, so the third linked object gives 3. It gives 0
// for a null, foreign or unlinked object.
uint32_t fxSceneGraph2D::listPosition(const fxSceneObject2D* object) const
{
   if (!mHead || !object || object->mScene != this || !object->isLinked())
      return 0;
   uint32_t position = 1;
   for (const fxSceneObject2D* walk = mHead->mNext; walk != mHead; walk = walk->mNext, ++position)
      if (walk == object)
         return position;
   return 0;
}

// ---- membership --------------------------------------------------------------------------

bool fxSceneGraph2D::addToScene(fxSceneObject2D* object)
{
   if (!object || !mHead)
      return false;
   if (object->mScene)
   {
      Con::error("fxSceneGraph2D::addToScene - Object '%s' is already in a SceneGraph (%s)!.",
                 objectText(object).c_str(), objectText(object->mScene).c_str());
      return false;
   }
   if (object->mLayer >= kMaxLayers)
   {
      Con::error("fxSceneGraph2D::addToScene - Object '%s' has invalid layer!", objectText(object).c_str());
      return false;
   }
   // Bounds are refreshed before the container bins the object, so its first registration uses its
   // current box.
   object->updateSpatialData();
   mContainer.addObject(object);
   object->mMemberIndex = mMembers.size();
   mMembers.push_back(object);
   // A disabled object still becomes a member and is binned, but it stays off the stepped list.
   // mObjectCount counts only linked objects.
   if (object->mEnabled && !object->isLinked())
   {
      linkAtTail(object);
      ++mObjectCount;
   }
   // Outside loading, a new object takes the next higher order (drawn last in its layer when
   // sorting ascends) or the next lower one. While loading, the saved order is kept.
   if (!mLoading)
   {
      if (mLastInFrontSorting)
         object->mLayerOrder = mLayerOrderCounter++;
      else
         object->mLayerOrder = --mLayerOrderCounter;
   }
   // mScene is set only after the container and list hold the object, so onSceneAdded sees it
   // fully registered.
   object->mScene = this;
   object->onSceneAdded();
   return true;
}

bool fxSceneGraph2D::removeFromScene(fxSceneObject2D* object)
{
   if (!object || object->mScene != this)
   {
      Con::error("fxSceneGraph2D::removeFromScene - Object '%s' is not in a SceneGraph!.", objectText(object).c_str());
      return false;
   }
   // Children are copied into weak pointers before any callback runs, because onParentRemoved may
   // change the mount table or delete objects. Only entries with a positive count are told.
   SimObjectPtr<fxSceneObject2D> alive(object);
   // Children mounted on the object are told first; owned ones queue their
   // own deletion, every one is dismounted.
   std::vector<SimObjectPtr<fxSceneObject2D>> children;
   for (const auto& entry : object->mMountedChildren)
      if (entry.count > 0)
         children.emplace_back(entry.child);
   for (auto& child : children)
      if (child && alive)
         child->onParentRemoved(object);
   // A child's callback may already have removed or deleted this object. In that case the
   // remaining teardown has happened or must not touch it.
   if (!alive || object->mScene != this)
      return true;
   // Teardown goes in a fixed order: dismount, leave the list, release the camera, leave the
   // container, drop membership, clear the scene pointer, then notify the object.
   if (object->mMountParent)
      object->dismount();
   if (object->isLinked())
   {
      unlink(object);
      --mObjectCount;
   }
   object->releaseMountedCamera();
   mContainer.removeObject(object);
   removeMember(object);
   object->mScene = nullptr;
   object->onSceneRemoved();
   return true;
}

void fxSceneGraph2D::clearScene(bool deleteObjects)
{
   // Every member, linked or not: an object added while disabled holds the
   // container's references and the scene pointer just as a linked one does.
   while (!mMembers.empty())
   {
      // Linked objects go first, through the list head. Unlinked (disabled) members are then taken
      // from the back of the vector.
      fxSceneObject2D* object = getObjectHead();
      if (!object)
         object = mMembers.back();
      // A failed removal leaves the member count unchanged, so stopping here prevents an endless
      // loop.
      if (!removeFromScene(object))
         break;
      if (deleteObjects)
         object->safeDelete();
   }
   // Queued objects that have left this scene get their flag cleared and the queue is emptied, so
   // queueSafeDelete can queue them again later.
   for (auto& pending : mPendingDeletes)
      if (pending && pending->mScene != this)
         pending->mPendingDelete = false;
   mPendingDeletes.clear();
}

bool fxSceneGraph2D::initialise(float binSize, int32_t binCount, bool useLayerSorting, bool lastInFrontSorting)
{
   // The settings are checked before anything is cleared, so a refused call leaves the scene and
   // its objects untouched.
   if (!fxSceneContainer2D::validBinSettings(binSize, binCount))
   {
      Con::error("fxSceneGraph2D::initialise - Invalid bin size or count! (%f, %d)", binSize, binCount);
      return false;
   }
   SimObjectPtr<fxSceneGraph2D> self(this);
   clearScene(true);
   // Clearing runs object callbacks that may delete the scene, and the container must not be
   // rebuilt on a dead object.
   if (!self)
      return false;
   mContainer.initialise(this, binSize, binCount);
   mUseLayerSorting = useLayerSorting;
   mLastInFrontSorting = lastInFrontSorting;
   return true;
}

void fxSceneGraph2D::queueSafeDelete(fxSceneObject2D* object)
{
   // The flag stops one object from being queued twice.
   if (!object || object->mPendingDelete)
      return;
   object->mPendingDelete = true;
   mPendingDeletes.emplace_back(object);
}

void fxSceneGraph2D::processPendingDeletes(bool forced)
{
   if (mPendingDeletes.empty())
      return;
   // When every entry is ready, or deletion is forced, the whole queue becomes the batch.
   // Otherwise ready entries are split off, unready ones wait, and entries already gone are
   // dropped.
   bool allReady = forced || std::all_of(mPendingDeletes.begin(), mPendingDeletes.end(), [](const auto& pending) {
                      return !pending || pending->isReadyForDeletion();
                   });
   std::vector<SimObjectPtr<fxSceneObject2D>> batch;
   if (allReady)
      batch.swap(mPendingDeletes);
   else
   {
      std::vector<SimObjectPtr<fxSceneObject2D>> waiting;
      for (auto& pending : mPendingDeletes)
      {
         if (!pending)
            continue;
         (pending->isReadyForDeletion() ? batch : waiting).push_back(pending);
      }
      mPendingDeletes.swap(waiting);
   }
   // The batch is held apart from mPendingDeletes, so deletions queued by script during this loop
   // wait for a later pass.
   SimObjectPtr<fxSceneGraph2D> self(this);
   for (auto& pending : batch)
   {
      if (!pending || pending->isRemoved())
         continue;
      // Script gets the id before deletion. The object is checked again afterwards because the
      // script may have deleted it.
      Con::callScriptMethod(this, "onSafeDelete", pending->getId());
      if (pending && !pending->isRemoved())
         pending->deleteSelf();
      if (!self)
         return;
   }
}

// ---- time ----------------------------------------------------------------------------------

bool fxSceneGraph2D::setScenePhysicsLimitFPS(float fps)
{
   // The negated test also turns away NaN, which fails every comparison.
   if (!(std::isfinite(fps) && fps > 0.0f))
   {
      Con::error("fxSceneGraph2D::setScenePhysicsLimitFPS - Invalid FPS! (%f)", fps);
      return false;
   }
   mLimitFPS = fps;
   return true;
}

bool fxSceneGraph2D::setScenePhysicsTargetFPS(float fps)
{
   if (!(std::isfinite(fps) && fps > 0.0f))
   {
      Con::error("fxSceneGraph2D::setScenePhysicsTargetFPS - Invalid FPS! (%f)", fps);
      return false;
   }
   mTargetFPS = fps;
   return true;
}

void fxSceneGraph2D::updateScene(float elapsed)
{
   // A paused or early-returning frame reports zero stepped time.
   mLastStepTime = 0.0f;
   if (mScenePause)
      return;
   SimObjectPtr<fxSceneGraph2D> self(this);
   processPendingDeletes(false);
   if (!self)
      return;
   mDebugStats.reset();

   float fps = Con::getFloatVar("fps::real");
   if (std::fabs(fps) >= 1e-6f)
   {
      mMinFPS = std::min(mMinFPS, fps);
      mMaxFPS = std::max(mMaxFPS, fps);
   }

   // Elapsed time is rounded to whole microseconds, so 0.0166667 s becomes 0.016667. Negative or
   // non-finite input counts as no time.
   float frame = std::floor(elapsed * 1000000.0f + 0.5f) * 1e-6f;
   if (!std::isfinite(frame) || frame < 0.0f)
      frame = 0.0f;
   frame += mAccumulator;
   // At most one second is simulated per frame. The excess only adds to mOverflowTime and is never
   // stepped.
   if (frame > 1.0f)
   {
      mOverflowTime += frame - 1.0f;
      frame = 1.0f;
   }

   const float stepTime = 1.0f / mTargetFPS;
   const float limitTime = 1.0f / mLimitFPS;
   uint32_t steps = 0;
   float stepped = 0.0f;
   // A frame longer than the limit period is split into fixed steps. For example, with target 100
   // and limit 50 (step 0.01, limit 0.02), a frame of 0.035 gives quotient 3. With at least three
   // iterations allowed, three steps run and 0.005 carries over.
   if (frame > limitTime)
   {
      // At least one step always runs: with a limit above the target or no
      // iterations allowed the quotient is 0, and the frame is not lost.
      double quotient = std::trunc(static_cast<double>(frame) / static_cast<double>(stepTime));
      int64_t n = std::min<int64_t>(static_cast<int64_t>(std::min(quotient, 1e9)), mMaxIterations);
      if (n < 1)
         n = 1;
      // When the iteration cap cuts n short, the unstepped rest carries to the next frame. When n
      // was raised to 1, the step outran the frame and the carry is clamped to 0.
      mAccumulator = std::max(0.0f, frame - static_cast<float>(n) * stepTime);
      // All steps but the last record into scratch stats, so mDebugStats describes only the final
      // step of the frame.
      SceneDebugStats scratch;
      for (int64_t i = 0; i + 1 < n; ++i)
      {
         stepScene(stepTime, scratch);
         if (!self)
            return;
      }
      stepScene(stepTime, mDebugStats);
      if (!self)
         return;
      steps = static_cast<uint32_t>(n);
      stepped = static_cast<float>(n) * stepTime;
      mStepLessFrames = 0;
   }
   else if (!mFPSActive)
   {
      stepScene(frame, mDebugStats);
      if (!self)
         return;
      steps = 1;
      stepped = frame;
      mAccumulator = 0.0f;
      mFrameDown = 0;
   }
   else if (frame >= stepTime)
   {
      mAccumulator = frame - stepTime;
      // A remainder below a microsecond is treated as float noise and dropped.
      if (std::fabs(mAccumulator) < 1e-6f)
         mAccumulator = 0.0f;
      stepScene(stepTime, mDebugStats);
      if (!self)
         return;
      steps = 1;
      stepped = stepTime;
      mFrameDown = mStepLessFrames;
      mStepLessFrames = 0;
   }
   else
   {
      // A frame shorter than one step carries entirely into the next frame.
      mAccumulator = frame;
      ++mStepLessFrames;
   }

   mDebugStats.phyItrCur = steps;
   mDebugStats.phyItrTim = stepped;
   mDebugStats.phyUnfTim = mAccumulator;
   mDebugStats.phyOflTim = mOverflowTime;
   mLastStepTime = stepped;
   // This is the share of potential collisions that became actual ones, shown as 100 when there
   // were none to test.
   mDebugStats.colHit = mDebugStats.potCol == 0
                           ? 100.0f
                           : 100.0f * static_cast<float>(mDebugStats.actCol) / static_cast<float>(mDebugStats.potCol);
   mMaxReloc = std::max(mMaxReloc, mDebugStats.binReloc);
   mMaxCollis = std::max(mMaxCollis, mDebugStats.binCollis);

   Con::callScriptMethod(this, "onUpdateScene");
}

void fxSceneGraph2D::stepScene(float dt, SceneDebugStats& stats)
{
   // Scene time advances even when there are no objects to step.
   mSceneTime += dt;
   if (mObjectCount == 0 || !mHead)
      return;
   ++mUpdateSequence;
   SimObjectPtr<fxSceneGraph2D> self(this);
   // The previous stats pointer is saved and restored, so a step nested inside a callback does not
   // leave the outer step writing to the wrong record.
   SceneDebugStats* savedStats = mCurrentStats;
   mCurrentStats = &stats;

   {
      WalkCursor cursor(this);
      cursor.next = mHead->mNext;
      while (self && cursor.next != mHead)
      {
         fxSceneObject2D* object = cursor.next;
         cursor.next = object->mNext;
         if (!object->mEnabled)
            continue;
         object->mUpdateSequence = mUpdateSequence;
         // Every enabled object is re-binned before any collision test, so the second pass queries
         // bins that match positions after the last integration.
         mContainer.updateObject(object);
         // A mounted object whose mount force is near zero gets no forces and no preIntegrate. Its
         // position comes from followMount in the second pass.
         if (object->mMountParent && std::fabs(object->mMountForce) < 1e-6f)
            continue;
         fxPhysics2D& body = object->getPhysics();
         if (!body.isStatic())
         {
            float mass = body.getMass();
            // A gravitic force is per unit mass and is scaled by mass. Both forces become an
            // impulse of force times dt.
            Point2F sceneForce = mGraviticConstantForce ? mConstantForce * mass : mConstantForce;
            Point2F ownForce = body.getGraviticConstantForce() ? body.getConstantForce() * mass : body.getConstantForce();
            body.applyImpulse((ownForce + sceneForce) * dt);
         }
         object->preIntegrate(dt);
      }
   }
   if (!self)
      return;

   {
      WalkCursor cursor(this);
      cursor.next = mHead->mNext;
      while (self && cursor.next != mHead)
      {
         fxSceneObject2D* object = cursor.next;
         cursor.next = object->mNext;
         if (object->mPendingDelete)
            continue;
         SimObjectPtr<fxSceneObject2D> alive(object);
         // Collisions are tested only for objects that have finished a step before, so an object
         // added this frame is integrated once before it can collide.
         if (object->mCompletedStep && object->mCollisionActiveSend && !object->mCollisionSuppress &&
             object->mEnabled)
         {
            object->checkCollisions(dt, stats);
            // A collision callback may delete this object or the scene. The cursor has already
            // moved past the object, so the walk continues safely.
            if (!self || !alive)
               continue;
         }
         object->getPhysics().update(dt);
         if (std::fabs(object->mAutoMountRotation) >= 1e-6f)
            object->mMountRotation = std::fmod(object->mMountRotation - dt * object->mAutoMountRotation, 360.0f);
         object->integrateObject(mSceneTime, dt, stats);
         if (!self || !alive)
            continue;
         if (object->mMountParent)
            object->followMount(dt);
         // Bounds are refreshed after integration and mounting, and mCompletedStep then makes the
         // object eligible for rendering and later collision tests.
         object->updateSpatialData();
         object->mCompletedStep = true;
         if (object->mWorldLimitMode != 0)
         {
            object->checkWorldLimits(dt);
            if (!self || !alive)
               continue;
         }
         // A positive lifetime counts down. On reaching zero it is pinned to 0 and the object
         // queues its own deletion, while 0 or less on entry means no limit.
         if (object->mLifetime > 0.0f)
         {
            object->mLifetime -= dt;
            if (object->mLifetime <= 0.0f)
            {
               object->mLifetime = 0.0f;
               object->safeDelete();
            }
         }
      }
   }
   // The member can only be restored while the scene still exists.
   if (self)
      mCurrentStats = savedStats;
}

// ---- draw order -------------------------------------------------------------------------------

int32_t fxSceneGraph2D::drawOrderCommand(const char* text)
{
   // Returns the command's index in this table, matched case-insensitively. A null or unknown text
   // gives -1.
   static const char* const kCommands[] = {"FRONT", "BACK", "FORWARD", "BACKWARD"};
   for (int32_t i = 0; i < 4; ++i)
      if (text && StrUtil::equalsNoCase(kCommands[i], text))
         return i;
   return -1;
}

std::vector<fxSceneObject2D*> fxSceneGraph2D::layerObjects(uint32_t layer) const
{
   std::vector<fxSceneObject2D*> objects;
   for (fxSceneObject2D* member : mMembers)
      if (member->mLayer == layer)
         objects.push_back(member);
   // Sorting ascends by layer order, and the stable sort keeps member order for ties. Index 0 is
   // therefore the back of the layer and the last index its front.
   std::stable_sort(objects.begin(), objects.end(),
                    [](const fxSceneObject2D* a, const fxSceneObject2D* b) { return a->mLayerOrder < b->mLayerOrder; });
   return objects;
}

bool fxSceneGraph2D::setLayerDrawOrder(fxSceneObject2D* object, int32_t command)
{
   // An object that is the scene's only member cannot change order, and false reports that nothing
   // changed.
   if (!object || object->mScene != this || mMembers.size() == 1)
      return false;
   std::vector<fxSceneObject2D*> objects = layerObjects(object->mLayer);
   auto found = std::find(objects.begin(), objects.end(), object);
   if (found == objects.end())
      return false;
   size_t index = static_cast<size_t>(found - objects.begin());
   size_t last = objects.size() - 1;
   switch (command)
   {
   case DrawFront:
      if (index == last)
         return false;
      {
         // Each object above the target takes the order of the one below it, and the target takes
         // the old top value. Orders [1,2,5,7] with the target at 2 become target 7, then 2 and 5
         // for the two it passed. The set of values never changes.
         int32_t top = objects[last]->mLayerOrder;
         for (size_t i = last; i > index; --i)
            objects[i]->mLayerOrder = objects[i - 1]->mLayerOrder;
         object->mLayerOrder = top;
      }
      return true;
   case DrawBack:
      if (index == 0)
         return false;
      {
         int32_t bottom = objects[0]->mLayerOrder;
         for (size_t i = 0; i < index; ++i)
            objects[i]->mLayerOrder = objects[i + 1]->mLayerOrder;
         object->mLayerOrder = bottom;
      }
      return true;
   case DrawForward:
      if (index == last)
         return false;
      // FORWARD and BACKWARD swap order values with the direct neighbour. Objects tied at one
      // value would swap without any visible change.
      std::swap(object->mLayerOrder, objects[index + 1]->mLayerOrder);
      return true;
   case DrawBackward:
      if (index == 0)
         return false;
      std::swap(object->mLayerOrder, objects[index - 1]->mLayerOrder);
      return true;
   default:
      return false;
   }
}

bool fxSceneGraph2D::moveToLayer(fxSceneObject2D* object, uint32_t layer)
{
   // False tells callers that no layer change took place.
   if (object->mLayer == layer)
      return false;
   object->setLayer(static_cast<int32_t>(layer));
   return true;
}

bool fxSceneGraph2D::setSceneDrawOrder(fxSceneObject2D* object, int32_t command)
{
   if (!object || object->mScene != this)
      return false;
   switch (command)
   {
   case DrawFront:
   {
      // Layer 0 is drawn last and is therefore frontmost. The result is true if either the layer
      // or the in-layer order changed.
      bool moved = moveToLayer(object, 0);
      return setLayerDrawOrder(object, DrawFront) || moved;
   }
   case DrawBack:
   {
      bool moved = moveToLayer(object, kMaxLayers - 1);
      return setLayerDrawOrder(object, DrawBack) || moved;
   }
   case DrawForward:
   {
      if (setLayerDrawOrder(object, DrawForward))
         return true;
      bool moved = false;
      // When the object is already frontmost in its layer, it steps into the next lower-numbered
      // layer, goes to that layer's back, and then tries one step forward. Layers where it ends up
      // alone are passed over until a move succeeds or layer 0 is reached.
      while (object->mLayer > 0)
      {
         moved = moveToLayer(object, object->mLayer - 1) || moved;
         setLayerDrawOrder(object, DrawBack);
         if (setLayerDrawOrder(object, DrawForward))
            return true;
      }
      return moved;
   }
   case DrawBackward:
   {
      if (setLayerDrawOrder(object, DrawBackward))
         return true;
      bool moved = false;
      // This mirrors FORWARD: the object moves to higher-numbered layers, enters each at the
      // front, and tries one step backward until the last layer.
      while (true)
      {
         if (object->mLayer == kMaxLayers - 1)
            return moved;
         moved = moveToLayer(object, object->mLayer + 1) || moved;
         setLayerDrawOrder(object, DrawFront);
         if (setLayerDrawOrder(object, DrawBackward))
            return true;
      }
   }
   default:
      return false;
   }
}

// ---- rendering ---------------------------------------------------------------------------------

void fxSceneGraph2D::renderView(const RectF& view, uint32_t layerMask, uint32_t groupMask, SceneDebugStats& stats)
{
   for (auto& list : mLayerLists)
      list.clear();
   // Candidates are collected without invisible or non-pickable filtering into per-layer lists.
   // The captureless lambda converts to the plain callback type.
   mContainer.findObjectsInArea(
      view, layerMask, groupMask, false, false,
      [](fxSceneObject2D* object, void* userData) {
         static_cast<fxSceneGraph2D*>(userData)->mLayerLists[object->getLayer()].push_back(object);
      },
      this);
   // Layers are drawn from the highest index down to 0, so lower layers paint over higher ones.
   for (int32_t layer = kMaxLayers - 1; layer >= 0; --layer)
   {
      std::vector<fxSceneObject2D*>& list = mLayerLists[static_cast<size_t>(layer)];
      if (mUseLayerSorting && list.size() >= 2)
      {
         std::stable_sort(list.begin(), list.end(), [](const fxSceneObject2D* a, const fxSceneObject2D* b) {
            return a->mLayerOrder < b->mLayerOrder;
         });
         stats.sortedObj += static_cast<uint32_t>(list.size());
      }
      for (fxSceneObject2D* object : list)
      {
         ++stats.potRender;
         // Objects waiting for deletion, or not yet integrated once, are counted as potential
         // renders but not drawn.
         if (object->mPendingDelete || !object->mCompletedStep)
            continue;
         if (!object->isAlwaysInScope() && !object->getWorldBox().overlaps(view))
            continue;
         // The object receives the whole view and the part of its box inside the view.
         object->renderObject(view, object->getWorldBox().intersection(view));
         ++stats.actRender;
      }
   }
   Scene2D::restoreDrawingState();
   // This is the percentage of candidates actually drawn, 100 when there were none.
   stats.renderHit = stats.potRender == 0
                        ? 100.0f
                        : 100.0f * static_cast<float>(stats.actRender) / static_cast<float>(stats.potRender);
}

// ---- picking -------------------------------------------------------------------------------

void fxSceneGraph2D::collectIntoLayer(fxSceneObject2D* object, void* scene)
{
   static_cast<fxSceneGraph2D*>(scene)->mLayerLists[object->getLayer()].push_back(object);
}

void fxSceneGraph2D::clearPickLists()
{
   for (auto& list : mLayerLists)
      list.clear();
   mResultList.clear();
}

template <class Test>
void fxSceneGraph2D::keepPicked(Test&& test)
{
   // Unlike rendering, layers are read from 0 upward, so results list the front layer first. When
   // sorting is on, each layer runs in ascending order.
   for (std::vector<fxSceneObject2D*>& list : mLayerLists)
   {
      if (mUseLayerSorting && list.size() >= 2)
         std::stable_sort(list.begin(), list.end(), [](const fxSceneObject2D* a, const fxSceneObject2D* b) {
            return a->mLayerOrder < b->mLayerOrder;
         });
      for (fxSceneObject2D* object : list)
         if (test(object))
            mResultList.push_back(object);
   }
}

const std::vector<fxSceneObject2D*>& fxSceneGraph2D::pickPoint(const Point2F& point, uint32_t layerMask,
                                                               uint32_t groupMask, bool showInvisible)
{
   clearPickLists();
   // The container's one-unit area query only narrows the candidates. isPointInObject makes the
   // final decision.
   mContainer.findObjectsAtPoint(point, layerMask, groupMask, showInvisible, collectIntoLayer, this);
   keepPicked([&](fxSceneObject2D* object) { return object->isPointInObject(point); });
   return mResultList;
}

const std::vector<fxSceneObject2D*>& fxSceneGraph2D::pickWithProbe(fxPhysics2D& probe, const RectF& area,
                                                                   uint32_t layerMask, uint32_t groupMask,
                                                                   bool showInvisible)
{
   clearPickLists();
   // Only pickable objects are offered. Each candidate is then tested against the probe body as a
   // collision over the pick sweep time.
   mContainer.findObjectsInArea(area, layerMask, groupMask, showInvisible, true, collectIntoLayer, this);
   keepPicked([&](fxSceneObject2D* object) {
      CollisionRecord record;
      record.destinationObject = object;
      record.sourceBody = &probe;
      record.destinationBody = &object->getPhysics();
      return fxPhysics2D::processCollision(fxPhysics2D::kPickSweepTime, record);
   });
   return mResultList;
}

const std::vector<fxSceneObject2D*>& fxSceneGraph2D::pickRect(const Point2F& corner1, const Point2F& corner2,
                                                              uint32_t layerMask, uint32_t groupMask,
                                                              bool showInvisible)
{
   // The corners are normalised, so any two opposite corners work. For example, (4,1) and (0,3)
   // give low (0,1), high (4,3), a 4×2 probe and centre (2,2).
   const Point2F low(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y));
   const Point2F high(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y));
   fxPhysics2D probe;
   probe.initialise(0);
   probe.setSize(high - low);
   probe.setPosition((low + high) * 0.5f);
   return pickWithProbe(probe, RectF(low, high - low), layerMask, groupMask, showInvisible);
}

const std::vector<fxSceneObject2D*>& fxSceneGraph2D::pickRadius(const Point2F& centre, const Point2F& radii,
                                                                uint32_t layerMask, uint32_t groupMask,
                                                                bool showInvisible)
{
   fxPhysics2D probe;
   probe.initialise(0);
   // The ellipse is a polygon primitive with the most points allowed, sized by its diameters. The
   // container area is the ellipse's bounding box.
   probe.setCollisionPolyPrimitive(fxPhysics2D::kMaxPolygonPoints);
   probe.setSize(radii * 2.0f);
   probe.setPosition(centre);
   return pickWithProbe(probe, RectF(centre.x - radii.x, centre.y - radii.y, 2.0f * radii.x, 2.0f * radii.y),
                        layerMask, groupMask, showInvisible);
}

const std::vector<fxSceneObject2D*>& fxSceneGraph2D::pickLine(const Point2F& start, const Point2F& end,
                                                              uint32_t layerMask, uint32_t groupMask,
                                                              bool showInvisible)
{
   clearPickLists();
   mContainer.findObjectsOnLine(start, end, layerMask, groupMask, showInvisible, collectIntoLayer, this);
   keepPicked([](fxSceneObject2D*) { return true; });
   // Ordering by the hit time the line query left in each object puts the nearest first. The
   // stable sort keeps layer order for equal times.
   std::stable_sort(mResultList.begin(), mResultList.end(), [](fxSceneObject2D* a, fxSceneObject2D* b) {
      return a->containerData().lineHitTime < b->containerData().lineHitTime;
   });
   return mResultList;
}

void fxSceneGraph2D::attachWindow(fxSceneWindow2D* window)
{
   // Each window is kept at most once.
   if (window && std::find(mWindows.begin(), mWindows.end(), window) == mWindows.end())
      mWindows.push_back(window);
}

void fxSceneGraph2D::detachWindow(fxSceneWindow2D* window) { std::erase(mWindows, window); }

// ---- script bindings ---------------------------------------------------------------

// initialise(binSize, binCount, useLayerSorting, lastInFrontSorting): clears the scene and rebuilds its bins.
EngineMethod(fxSceneGraph2D, initialise, void, 4, 4)
{
   object->initialise(args.getFloat(0), args.getInt(1), args.getBool(2), args.getBool(3));
}

// addToScene(object): adds a scene object.
EngineMethod(fxSceneGraph2D, addToScene, void, 1, 1)
{
   fxSceneObject2D* sceneObject = args.object<fxSceneObject2D>(0);
   if (!sceneObject)
   {
      Con::error("fxSceneGraph2D::addToScene - Couldn't find/Invalid object '%s'.", args.text(0));
      return;
   }
   object->addToScene(sceneObject);
}

// removeFromScene(object): removes a scene object without deleting it.
EngineMethod(fxSceneGraph2D, removeFromScene, void, 1, 1)
{
   fxSceneObject2D* sceneObject = args.object<fxSceneObject2D>(0);
   if (!sceneObject)
   {
      Con::error("fxSceneGraph2D::removeFromScene - Couldn't find/Invalid object '%s'.", args.text(0));
      return;
   }
   object->removeFromScene(sceneObject);
}

// clearScene([deleteObjects]): removes every object, deleting them by default.
EngineMethod(fxSceneGraph2D, clearScene, void, 0, 1) { object->clearScene(args.getBool(0, true)); }

// getObjectHead(): the first object of the list, 0 when empty.
EngineMethod(fxSceneGraph2D, getObjectHead, int32_t, 0, 0)
{
   fxSceneObject2D* head = object->getObjectHead();
   return head ? static_cast<int32_t>(head->getId()) : 0;
}

// getNextObject(object): "token id", the next list entry's position and the next object (0 at the end).
EngineMethod(fxSceneGraph2D, getNextObject, const char*, 1, 1)
{
   fxSceneObject2D* current = args.object<fxSceneObject2D>(0);
   // Position 0 means the object is not linked here, and the reply is then "0 0".
   uint32_t position = object->listPosition(current);
   if (position == 0)
      return "0 0";
   fxSceneObject2D* next = current->getNextLinked();
   // The last object's successor is the sentinel head, which is never added to the scene, so the
   // end of the list reports id 0.
   uint32_t nextId = next->getSceneGraph() == object ? next->getId() : 0;
   return Con::textResult(StrConvert::formatString("%u %u", position + 1, nextId));
}

// getSceneObjectCount(): objects in the scene's list.
EngineMethod(fxSceneGraph2D, getSceneObjectCount, int32_t, 0, 0)
{
   return static_cast<int32_t>(object->getSceneObjectCount());
}

// getSceneTime(): seconds of scene time.
EngineMethod(fxSceneGraph2D, getSceneTime, double, 0, 0) { return object->getSceneTime(); }

// setScenePause(flag): a paused scene does not advance.
EngineMethod(fxSceneGraph2D, setScenePause, void, 1, 1) { object->setScenePause(args.getBool(0)); }

EngineMethod(fxSceneGraph2D, getScenePause, bool, 0, 0) { return object->getScenePause(); }

// setScenePhysicsLimitFPS(fps): frames longer than 1/fps are split into fixed steps.
EngineMethod(fxSceneGraph2D, setScenePhysicsLimitFPS, void, 1, 1)
{
   object->setScenePhysicsLimitFPS(args.getFloat(0));
}

EngineMethod(fxSceneGraph2D, getScenePhysicsLimitFPS, double, 0, 0) { return object->getScenePhysicsLimitFPS(); }

// setScenePhysicsTargetFPS(fps): the fixed step is 1/fps.
EngineMethod(fxSceneGraph2D, setScenePhysicsTargetFPS, void, 1, 1)
{
   object->setScenePhysicsTargetFPS(args.getFloat(0));
}

EngineMethod(fxSceneGraph2D, getScenePhysicsTargetFPS, double, 0, 0) { return object->getScenePhysicsTargetFPS(); }

// setScenePhysicsMaxIterations(n): most fixed steps in one frame.
EngineMethod(fxSceneGraph2D, setScenePhysicsMaxIterations, void, 1, 1)
{
   object->setScenePhysicsMaxIterations(args.getInt(0));
}

EngineMethod(fxSceneGraph2D, getScenePhysicsMaxIterations, int32_t, 0, 0)
{
   return object->getScenePhysicsMaxIterations();
}

// setScenePhysicsFPSActive(flag): fixed steps even for short frames.
EngineMethod(fxSceneGraph2D, setScenePhysicsFPSActive, void, 1, 1)
{
   object->setScenePhysicsFPSActive(args.getBool(0));
}

EngineMethod(fxSceneGraph2D, getScenePhysicsFPSActive, bool, 0, 0) { return object->getScenePhysicsFPSActive(); }

// setConstantForce("x y", [gravitic]): the force on every object.
EngineMethod(fxSceneGraph2D, setConstantForce, void, 1, 2)
{
   Point2F force;
   if (args.point(0, force, "fxSceneGraph2D::setConstantForce - Invalid number of parameters!"))
      object->setConstantForce(force, args.getBool(1));
}

// setConstantForcePolar(angle, magnitude, [gravitic]): the force on every object.
EngineMethod(fxSceneGraph2D, setConstantForcePolar, void, 2, 3)
{
   object->setConstantForce(Scene2D::polarVector(args.getFloat(0), args.getFloat(1)), args.getBool(2));
}

// getConstantForce(): the scene's force "x y".
EngineMethod(fxSceneGraph2D, getConstantForce, const char*, 0, 0)
{
   return Con::pointResult(object->getConstantForce());
}

// setDebugOn(mask): turns debug drawing bits on.
EngineMethod(fxSceneGraph2D, setDebugOn, void, 1, 1) { object->setDebugOn(static_cast<uint32_t>(args.getInt(0))); }

// setDebugOff(mask): turns debug drawing bits off.
EngineMethod(fxSceneGraph2D, setDebugOff, void, 1, 1) { object->setDebugOff(static_cast<uint32_t>(args.getInt(0))); }

namespace
{
bool drawOrderMethod(fxSceneGraph2D* scene, const char* method, const Con::ArgReader& args, bool wholeScene)
{
   fxSceneObject2D* sceneObject = args.object<fxSceneObject2D>(0);
   // Membership is checked before the command is parsed, so a foreign object is reported even when
   // the command is also wrong.
   if (!sceneObject || sceneObject->getSceneGraph() != scene)
   {
      Con::error("fxSceneGraph2D::%s - Selected object is not in specified scene! '%s'.", method, args.text(0));
      return false;
   }
   int32_t command = fxSceneGraph2D::drawOrderCommand(args.text(1));
   if (command < 0)
   {
      Con::error("fxSceneGraph2D::%s - Invalid Draw-Order Command! '%s'.", method, args.text(1));
      return false;
   }
   return wholeScene ? scene->setSceneDrawOrder(sceneObject, command) : scene->setLayerDrawOrder(sceneObject, command);
}

/// The optional trailing pick arguments from script argument `first`: layer
/// mask, group mask (both default to every bit) and showInvisible (false).
struct PickFilter
{
   uint32_t layerMask;
   uint32_t groupMask;
   bool showInvisible;
};

PickFilter pickFilter(const Con::ArgReader& args, int first)
{
   // A missing mask argument reads as -1, which becomes all bits set as an unsigned value.
   return PickFilter{static_cast<uint32_t>(args.getInt(first, -1)), static_cast<uint32_t>(args.getInt(first + 1, -1)),
                     args.getBool(first + 2)};
}

/// The ids as "%d " texts in at most 4096 characters; when they do not
/// fit, `fullMessage` (if any) is reported and the text ends there.
const char* pickResult(const std::vector<fxSceneObject2D*>& picked, const char* fullMessage)
{
   constexpr size_t kMaxResult = 4096;
   char* buffer = Con::returnBuffer(kMaxResult);
   size_t length = 0;
   for (fxSceneObject2D* object : picked)
   {
      char id[16];
      size_t idLength = static_cast<size_t>(StrConvert::format(id, sizeof(id), "%d ", static_cast<int32_t>(object->getId())));
      // Each id is written with a trailing space, so 1234 takes 5 characters. The >= test keeps
      // one byte free for the terminator, and ids that do not fit are left out of the text.
      if (length + idLength >= kMaxResult)
      {
         if (fullMessage)
            Con::warn("%s", fullMessage);
         break;
      }
      std::memcpy(buffer + length, id, idLength);
      length += idLength;
   }
   buffer[length] = '\0';
   return buffer;
}
} // namespace

// pickPoint("x y", [layerMask], [groupMask], [showInvisible]): objects containing the point.
EngineMethod(fxSceneGraph2D, pickPoint, const char*, 1, 4)
{
   Point2F point;
   if (!args.point(0, point, "fxSceneGraph2D::pickPoint - Invalid number of parameters!"))
      return "";
   PickFilter filter = pickFilter(args, 1);
   // No message is passed, so an overlong point pick is cut short without a warning.
   return pickResult(object->pickPoint(point, filter.layerMask, filter.groupMask, filter.showInvisible), nullptr);
}

// pickRect("x1 y1", "x2 y2", [layerMask], [groupMask], [showInvisible]): objects touching the rectangle.
EngineMethod(fxSceneGraph2D, pickRect, const char*, 2, 5)
{
   Point2F corner1, corner2;
   const char* message = "fxSceneGraph2D::pickRect - Invalid number of parameters!";
   if (!args.point(0, corner1, message) || !args.point(1, corner2, message))
      return "";
   PickFilter filter = pickFilter(args, 2);
   return pickResult(object->pickRect(corner1, corner2, filter.layerMask, filter.groupMask, filter.showInvisible),
                     "fxSceneWindow2D::pickRect() - Too many collisions to return to scripts!");
}

// pickRadius("x y", "rx [ry]", [layerMask], [groupMask], [showInvisible]): objects touching the ellipse.
EngineMethod(fxSceneGraph2D, pickRadius, const char*, 2, 5)
{
   Point2F centre;
   float radii[2] = {0.0f, 0.0f};
   const char* message = "fxSceneGraph2D::pickRadius() - Invalid number of parameters!";
   if (!args.point(0, centre, message))
      return "";
   int words = args.floats(1, radii, 1, message);
   if (words < 1)
      return "";
   // A single radius word gives a circle. Non-positive or NaN radii are refused before any probe
   // is built.
   if (words == 1)
      radii[1] = radii[0];
   // The negated tests also refuse NaN, which fails every comparison.
   if (!(radii[0] > 0.0f) || !(radii[1] > 0.0f))
   {
      Con::error("fxSceneGraph2D::pickRadius() - Radii must be greater than 0! (%f,%f)", radii[0], radii[1]);
      return "";
   }
   PickFilter filter = pickFilter(args, 2);
   return pickResult(object->pickRadius(centre, {radii[0], radii[1]}, filter.layerMask, filter.groupMask,
                                        filter.showInvisible),
                     "fxSceneWindow2D::pickRadius() - Too many collisions to return to scripts!");
}

// pickLine("x1 y1", "x2 y2", [layerMask], [groupMask], [showInvisible]): objects the segment crosses, nearest first.
EngineMethod(fxSceneGraph2D, pickLine, const char*, 2, 5)
{
   Point2F start, end;
   const char* message = "fxSceneGraph2D::pickLine - Invalid number of parameters!";
   if (!args.point(0, start, message) || !args.point(1, end, message))
      return "";
   PickFilter filter = pickFilter(args, 2);
   return pickResult(object->pickLine(start, end, filter.layerMask, filter.groupMask, filter.showInvisible),
                     "fxSceneWindow2D::pickLine() - Too many collisions to return to scripts!");
}

// setLayerDrawOrder(object, FRONT|BACK|FORWARD|BACKWARD): order within the layer.
EngineMethod(fxSceneGraph2D, setLayerDrawOrder, bool, 2, 2)
{
   return drawOrderMethod(object, "setLayerDrawOrder", args, false);
}

// setSceneDrawOrder(object, FRONT|BACK|FORWARD|BACKWARD): order across layers.
EngineMethod(fxSceneGraph2D, setSceneDrawOrder, bool, 2, 2)
{
   return drawOrderMethod(object, "setSceneDrawOrder", args, true);
}
