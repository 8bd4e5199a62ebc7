/*
 * Implements a scripted 2D scene object: a rectangle backed by one physics body, with derived
 * spatial data (corners, bounding box, link points) kept in step with the body and with its
 * scene's container. Every setter that moves, resizes, rotates or flips goes through
 * updateSpatialData, which recomputes that data and re-registers the object with the scene
 * container. checkCollisions gathers candidates from the container, runs processCollision for each
 * body pair, fires script callbacks and resolves responses, and checkWorldLimits does the same
 * against four hidden wall bodies. Mounting chains objects through parent link points and the
 * scene's link order. The EngineMethod bindings at the end parse script text, validate it and
 * forward to these methods or straight to the physics body.
 */
#include "scene2d/fxSceneObject2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/console.h"
#include "console/simManager.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "math/mTextScan.h"
#include "scene2d/fxBaseDatablock2D.h"
#include "scene2d/fxCollisionMaterialDatablock2D.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSceneObjectDatablock2D.h"
#include "scene2d/fxSceneUtil2D.h"
#include "scene2d/fxSceneWindow2D.h"

// Registers the class with the console object system so scripts can create it by name.
IMPLEMENT_CONOBJECT(fxSceneObject2D);

namespace
{
using Scene2D::objectText;

// Debug overlay colours: cyan for the corner loop and world box, yellow for link points, red and
// magenta for mount lines, white for the world limit area and green for the collision polygon.
const ColorF kCyan{0.0f, 1.0f, 1.0f, 1.0f};
const ColorF kYellow{1.0f, 1.0f, 0.0f, 1.0f};
const ColorF kRed{1.0f, 0.0f, 0.0f, 1.0f};
const ColorF kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
const ColorF kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const ColorF kGreen{0.0f, 1.0f, 0.0f, 1.0f};
} // namespace

// Starts with the object's own body as its only collision body and derives corners and box from
// the default size, so the getters return coherent data before onAdd.
fxSceneObject2D::fxSceneObject2D()
{
   mCollisionBodies.push_back(&mPhysics);
   updateSpatialData();
}

fxSceneObject2D::~fxSceneObject2D()
{
   // An object deleted without unregistering still leaves its scene.
   if (mScene)
      mScene->removeFromScene(this);
   // Also asks any camera window mounted on this object to dismount it.
   releaseMountedCamera();
}

// Exposes config and scenegraph as script fields; both are consumed by onAdd, so they must be set
// before the object is registered.
void fxSceneObject2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("config", TypeSimObjectPtr, mConfig);
   CONSOLE_FIELD("scenegraph", TypeSimObjectPtr, mSceneField);
}

bool fxSceneObject2D::onAdd()
{
   // If the parent refuses registration, nothing on the body is set up.
   if (!Parent::onAdd())
      return false;
   // Binds the body to this object's id, which only exists once the object is registered; that is
   // why this happens here and not in the constructor.
   mPhysics.initialise(getId());
   // Re-applies the body's own size to the freshly initialised body; this goes to mPhysics
   // directly, so spatial data is refreshed below, not here.
   mPhysics.setSize(mPhysics.getSize());
   // applyConfig only runs when configAs accepts the config field for this class; applyConfig
   // casts without checking and relies on this test.
   if (Scene2D::configAs<fxSceneObjectDatablock2D>(mConfig.get(), "fxSceneObject2D"))
      applyConfig();
   // Recomputes spatial data from everything applyConfig wrote, including rotation and flips that
   // were set without a refresh.
   updateSpatialData();
   if (SimObject* sceneObject = mSceneField.get())
   {
      // A scenegraph field holding something other than a scene graph is reported, and the object
      // stays out of any scene; registration still succeeds.
      if (auto* scene = dynamic_cast<fxSceneGraph2D*>(sceneObject))
         scene->addToScene(this);
      else
         Con::error("fxSceneObject2D::addToScene - Couldn't find/Invalid object '%s'.", objectText(sceneObject).c_str());
   }
   // Starts with no link points, no pending candidates and only its own body for collisions,
   // whatever was set on these before registration.
   mLinkPoints.clear();
   mCollisionCandidates.clear();
   mCollisionBodies.assign(1, &mPhysics);
   return true;
}

// Copies every setting from the fxSceneObjectDatablock2D config. Values go through the validating
// setters where one exists, so an out-of-range group, layer, world limit or collision scale logs
// an error and leaves that setting unchanged instead of failing the whole load.
void fxSceneObject2D::applyConfig()
{
   auto* block = static_cast<fxSceneObjectDatablock2D*>(mConfig.get());
   mEnabled = block->enabled;
   mVisible = block->visible;
   setGroup(block->group);
   setLayer(block->layer);
   mPhysics.setPosition(block->position);
   setSize(block->size);
   // The body stores rotation negated relative to script degrees; a block rotation of 30 becomes
   // -30 on the body, matching setRotation.
   mPhysics.setRotation(0.0f - block->rotation);
   // fmod keeps the sign: 370 becomes 10 and -370 becomes -10.
   mMountRotation = std::fmod(block->mountRotation, 360.0f);
   mPhysics.setAutoRotation(block->autoRotation);
   mAutoMountRotation = block->autoMountRotation;
   mFlipX = block->flipX;
   mFlipY = block->flipY;
   // Packs the limit corners in the minX, minY, maxX, maxY order that setWorldLimit reads.
   const float area[4] = {block->worldLimitMin.x, block->worldLimitMin.y, block->worldLimitMax.x,
                          block->worldLimitMax.y};
   setWorldLimit(block->worldLimitMode, area, block->worldLimitCallback);
   mLifetime = block->lifetime;
   // Either side may be forced off here if the object is not permitted to send or receive.
   setCollisionActive(block->collisionActiveSend, block->collisionActiveReceive);
   setCollisionPhysics(block->collisionPhysicsSend, block->collisionPhysicsReceive);
   setCollisionMasks(static_cast<uint32_t>(block->collisionGroupMask), static_cast<uint32_t>(block->collisionLayerMask));
   mCollisionCallback = block->collisionCallback;
   mCollisionSuppress = block->collisionSuppress;
   setCollisionScale(block->collisionScale);
   mPhysics.setMinLinearVelocity(block->minLinearVelocity);
   mPhysics.setMaxLinearVelocity(block->maxLinearVelocity);
   mPhysics.setMinAngularVelocity(block->minAngularVelocity);
   mPhysics.setMaxAngularVelocity(block->maxAngularVelocity);
   mPhysics.setConstantForce(block->constantForce, block->graviticConstantForce);
   setBlending(block->blending, block->srcBlendFactor, block->dstBlendFactor);
   const ColorI& c = block->blendColour;
   // Converts 0-255 channels to 0-1 without clamping: 255 gives 1.0, 128 gives about 0.502.
   mBlendColour = ColorF{c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
}

// Leaves the scene and frees the camera before the parent's onRemove runs; link points are dropped
// so a re-added object starts without them.
void fxSceneObject2D::onRemove()
{
   if (mScene)
      mScene->removeFromScene(this);
   // An object outside any scene may still carry a camera.
   releaseMountedCamera();
   mLinkPoints.clear();
   Parent::onRemove();
}

fxSceneWindow2D* fxSceneObject2D::getMountedCamera() const { return mMountedCamera; }

void fxSceneObject2D::setMountedCamera(fxSceneWindow2D* window) { mMountedCamera = window; }

// The window's dismountMe is given this object; the pointer is cleared afterwards in every case,
// so a second call does nothing.
void fxSceneObject2D::releaseMountedCamera()
{
   if (fxSceneWindow2D* camera = mMountedCamera)
      camera->dismountMe(this);
   mMountedCamera = nullptr;
}

// ---- virtual operations ----------------------------------------------------------------------

void fxSceneObject2D::setSize(const Point2F& size)
{
   // Size lives on the body; spatial data must follow, or corners, box and link positions would
   // keep the old size.
   mPhysics.setSize(size);
   updateSpatialData();
}

// Objects flagged as children are never deleted by this call. Inside a scene, deletion is queued
// with the scene; outside one the object is deleted at once, and callers must not touch it
// afterwards.
void fxSceneObject2D::safeDelete()
{
   if (mIsChild)
      return;
   if (mScene)
      mScene->queueSafeDelete(this);
   else
      deleteSelf();
}

// Reacts only when the removed object is the current mount parent. An owned child goes through
// safeDelete first; the self handle then tells whether the object still exists. If it does and is
// still in a scene, which is the case when deletion was queued, it is dismounted so it drops its
// reference on the parent's link point.
void fxSceneObject2D::onParentRemoved(fxSceneObject2D* parent)
{
   if (mMountParent != parent)
      return;
   SimObjectPtr<fxSceneObject2D> self(this);
   if (mMountOwned)
      safeDelete();
   if (self && mScene)
      dismount();
}

bool fxSceneObject2D::isPointInObject(const Point2F& point)
{
   // A zero-length ray cast: inside the collision polygon, edges included.
   return getPhysics().isPointInside(point);
}

// Passes a collision to the script method onCollision as text: the other object's id (0 when
// none), both bodies' reference names (empty when absent), time, normal, contact count and contact
// points. Only source-side contacts are sent, as none, one pair or two pairs; a count above two
// still reports just the first two points. Every buffer is fixed-size and bounded by
// StrConvert::format.
void fxSceneObject2D::onCollision(const CollisionRecord& record)
{
   char other[16], time[32], normal[64], count[16], contacts[128];
   StrConvert::format(other, sizeof(other), "%u", record.destinationObject ? record.destinationObject->getId() : 0u);
   StrConvert::format(time, sizeof(time), "%f", record.time);
   StrConvert::format(normal, sizeof(normal), "%f %f", record.normal.x, record.normal.y);
   StrConvert::format(count, sizeof(count), "%u", record.contactCount);
   contacts[0] = 0;
   if (record.contactCount == 1)
      StrConvert::format(contacts, sizeof(contacts), "%f %f", record.sourceContacts[0].x, record.sourceContacts[0].y);
   else if (record.contactCount >= 2)
      StrConvert::format(contacts, sizeof(contacts), "%f %f %f %f", record.sourceContacts[0].x,
                         record.sourceContacts[0].y, record.sourceContacts[1].x, record.sourceContacts[1].y);
   auto reference = [](const fxPhysics2D* body) {
      InternedString name = body ? body->getReferenceName() : nullptr;
      return name ? name : "";
   };
   Con::callScriptMethod(this, "onCollision", other, reference(record.sourceBody), reference(record.destinationBody),
                         time, normal, count, contacts);
}

// ---- collisions ------------------------------------------------------------------------------

void fxSceneObject2D::findCandidates(float dt, std::vector<SimObjectPtr<fxSceneObject2D>>& out)
{
   // Cleared first, so out holds only this query's results even when the caller reuses a vector;
   // outside a scene it stays empty.
   out.clear();
   if (!mScene)
      return;
   // The container reports candidates through a plain callback with a context pointer; each is
   // stored as a SimObjectPtr, so a candidate deleted later reads as null instead of dangling.
   mScene->getContainer().findCollisionCandidates(
      this, dt,
      [](fxSceneObject2D* candidate, void* list) {
         static_cast<std::vector<SimObjectPtr<fxSceneObject2D>>*>(list)->emplace_back(candidate);
      },
      &out);
}

// Runs one collision pass for this object over dt: each candidate's collision bodies are tested in
// turn against this body, and each hit goes to handleCollision. stats.potCol counts candidates,
// while handleCollision counts actual hits. Pending deletion or leaving the scene, before or
// during the pass, ends it.
void fxSceneObject2D::checkCollisions(float dt, SceneDebugStats& stats)
{
   if (mPendingDelete || !mScene)
      return;
   fxSceneGraph2D* scene = mScene;
   // The list is taken out while callbacks run: a handler may cast this
   // object's collisions, which fills the member list again.
   std::vector<SimObjectPtr<fxSceneObject2D>> candidates;
   candidates.swap(mCollisionCandidates);
   // findCandidates clears the swapped-in vector, so only its capacity is reused.
   findCandidates(dt, candidates);
   stats.potCol += static_cast<uint32_t>(candidates.size());
   SimObjectPtr<fxSceneObject2D> self(this);
   for (SimObjectPtr<fxSceneObject2D>& candidate : candidates)
   {
      // The candidate, its flags and its body list are read again on every step, because a handler
      // run for the previous body may delete, move or suppress the candidate or change its bodies;
      // any such change ends that candidate.
      for (size_t b = 0;; ++b)
      {
         fxSceneObject2D* other = candidate.get();
         if (!other || other->mScene != scene || other->mCollisionSuppress || !other->mCollisionActiveReceive ||
             other->mPendingDelete)
            break;
         std::span<fxPhysics2D* const> bodies = other->getCollisionBodies();
         if (b >= bodies.size())
            break;
         CollisionRecord record;
         record.sourceObject = this;
         record.destinationObject = other;
         record.sourceBody = &getPhysics();
         record.destinationBody = bodies[b];
         // No contact within dt for this body pair; move on to the next body.
         if (!fxPhysics2D::processCollision(dt, record))
            continue;
         handleCollision(record, stats);
         // Stops once this object is deleted, queued for deletion or moved to another scene, since
         // the candidates no longer apply to it.
         if (!self || mPendingDelete || mScene != scene)
            break;
      }
      if (!self || mPendingDelete || mScene != scene)
         break;
   }
   candidates.clear();
   // The emptied vector goes back to the member only if no handler refilled it, keeping its
   // capacity for the next pass.
   if (self && mCollisionCandidates.empty())
      mCollisionCandidates.swap(candidates);
}

// An object responds physically only when the given flag is on, its body's physics is not
// suppressed, and it is not mounted with an effectively zero mount force (|force| < 1e-6). For
// example, a child mounted with force 0 never responds, while the same object unmounted can.
bool fxSceneObject2D::mayRespond(bool physicsFlag)
{
   return physicsFlag && !getPhysics().getPhysicsSuppress() && !(mMountParent && std::fabs(mMountForce) < 1e-6f);
}

// Counts the hit, then runs the hook and both objects' script callbacks before any response. Any
// of these may delete either object, so the SimObjectPtr handles are checked after each call, and
// the response is skipped once either object is gone.
void fxSceneObject2D::handleCollision(CollisionRecord& record, SceneDebugStats& stats)
{
   ++stats.actCol;
   stats.contacts += record.contactCount;
   SimObjectPtr<fxSceneObject2D> self(this);
   SimObjectPtr<fxSceneObject2D> other(record.destinationObject);
   onCollisionHook(record);
   if (!self || !other)
      return;
   if (mCollisionCallback)
   {
      onCollision(record);
      if (!self || !other)
         return;
   }
   if (other->mCollisionCallback)
   {
      // The other object receives a copy with source and destination swapped, so its handler sees
      // itself as the source, just as this object's handler does.
      CollisionRecord mirrored = record;
      std::swap(mirrored.sourceObject, mirrored.destinationObject);
      std::swap(mirrored.sourceBody, mirrored.destinationBody);
      std::swap(mirrored.sourceContacts, mirrored.destinationContacts);
      other->onCollision(mirrored);
      if (!self || !other)
         return;
   }
   // The source uses its send flag and the destination its receive flag; resolveCollision runs
   // only if at least one side may respond, and is called with false here while world limit walls
   // pass true.
   record.sourceMayRespond = mayRespond(mCollisionPhysicsSend);
   record.destinationMayRespond = other->mayRespond(other->mCollisionPhysicsReceive);
   if (record.sourceMayRespond || record.destinationMayRespond)
      fxPhysics2D::resolveCollision(record, false);
}

// Sweeps this body over time against every candidate's collision bodies without any response, and
// returns the earliest hit in result. Suppressed candidates are skipped. result is written only
// when a hit is found, so on false it keeps what the caller put there. The member candidate list
// serves as scratch and is emptied afterwards, which lets checkCollisions tell that it was not
// refilled.
bool fxSceneObject2D::castCollision(float time, CollisionRecord& result)
{
   findCandidates(time, mCollisionCandidates);
   bool found = false;
   for (SimObjectPtr<fxSceneObject2D>& candidate : mCollisionCandidates)
   {
      fxSceneObject2D* other = candidate.get();
      if (!other || other->mCollisionSuppress)
         continue;
      for (fxPhysics2D* body : other->getCollisionBodies())
      {
         CollisionRecord record;
         record.sourceObject = this;
         record.destinationObject = other;
         record.sourceBody = &getPhysics();
         record.destinationBody = body;
         // The strict < keeps the first of equally early hits.
         if (fxPhysics2D::processCollision(time, record) && (!found || record.time < result.time))
         {
            result = record;
            found = true;
         }
      }
   }
   mCollisionCandidates.clear();
   return found;
}

bool fxSceneObject2D::loadStream(Stream&) { return true; }

bool fxSceneObject2D::writeStream(Stream&) { return true; }

void fxSceneObject2D::renderObject(const RectF&, const RectF&)
{
   // The scene-wide debug mask and the object's own mask are combined, so an overlay shows if
   // either mask enables it.
   renderDebugOverlays((mScene ? mScene->getDebugMask() : 0) | mDebugMask);
}

// ---- state ----------------------------------------------------------------------------------

void fxSceneObject2D::setEnabled(bool enabled)
{
   // Disabling only clears the flag. Enabling inside a scene refreshes spatial data, because
   // updateSpatialData pushes to the container only while the object is enabled, so the container
   // entry may be out of date.
   mEnabled = enabled;
   if (enabled && mScene)
      updateSpatialData();
}

void fxSceneObject2D::setPosition(const Point2F& position)
{
   mPhysics.setPosition(position);
   updateSpatialData();
}

void fxSceneObject2D::setRotation(float degrees)
{
   // Same negation as applyConfig: setRotation(90) stores -90 on the body.
   mPhysics.setRotation(0.0f - degrees);
   updateSpatialData();
}

void fxSceneObject2D::setMountRotation(float degrees)
{
   // fmod wraps the value into (-360, 360); within spatial data it only affects the link-point
   // rotation.
   mMountRotation = std::fmod(degrees, 360.0f);
   updateSpatialData();
}

void fxSceneObject2D::setFlip(bool flipX, bool flipY)
{
   mFlipX = flipX;
   mFlipY = flipY;
   updateSpatialData();
}

// Out-of-range layers, negatives included, are logged and refused and the current layer is kept;
// the result tells the caller whether the layer was applied.
bool fxSceneObject2D::setLayer(int32_t layer)
{
   if (layer < 0 || layer >= static_cast<int32_t>(kMaxLayers))
   {
      Con::error("fxSceneObject2D::setLayer - Invalid Layer '%d' (0-31).", layer);
      return false;
   }
   mLayer = static_cast<uint32_t>(layer);
   return true;
}

// Same rule as setLayer, checked against kMaxGroups.
bool fxSceneObject2D::setGroup(int32_t group)
{
   if (group < 0 || group >= static_cast<int32_t>(kMaxGroups))
   {
      Con::error("fxSceneObject2D::setGroup - Invalid Group '%d' (0-31).", group);
      return false;
   }
   mGroup = static_cast<uint32_t>(group);
   return true;
}

// ---- spatial data ---------------------------------------------------------------------------

void fxSceneObject2D::updateSpatialData()
{
   // Rebuilds all derived geometry from the body's size, position and rotation and the flip flags.
   // Local corners start at (-hx,-hy) and run through (hx,-hy), (hx,hy) and (-hx,hy); a flip swaps
   // corners rather than negating them, so mLocalRect can get a negative extent. For size 4x2, no
   // flip gives (-2,-1,4,2) and flipX gives (2,-1,-4,2).
   const Point2F half = mPhysics.getHalfSize();
   std::array<Point2F, 4> p = {Point2F(-half.x, -half.y), Point2F(half.x, -half.y), Point2F(half.x, half.y),
                               Point2F(-half.x, half.y)};
   if (mFlipX)
   {
      std::swap(p[0], p[1]);
      std::swap(p[2], p[3]);
   }
   if (mFlipY)
   {
      std::swap(p[0], p[3]);
      std::swap(p[1], p[2]);
   }
   mLocalCorners = p;
   mLocalRect = RectF(p[0].x, p[0].y, p[2].x - p[0].x, p[2].y - p[0].y);

   const Point2F position = mPhysics.getPosition();
   const Matrix2F& rotation = mPhysics.getRotationMatrix();
   // Corners are moved into world space and their bounding box is taken; a 2x2 object at the
   // origin rotated 45 degrees gets a box of about (-1.414,-1.414,2.828,2.828). A non-finite
   // corner makes the whole box NaN rather than a box spanning infinity.
   float minX = std::numeric_limits<float>::infinity(), minY = minX;
   float maxX = -minX, maxY = -minX;
   bool finite = true;
   for (size_t i = 0; i < 4; ++i)
   {
      Point2F w = position + rotation.apply(p[i]);
      mWorldCorners[i] = w;
      finite = finite && w.isFinite();
      minX = std::min(minX, w.x);
      minY = std::min(minY, w.y);
      maxX = std::max(maxX, w.x);
      maxY = std::max(maxY, w.y);
   }
   const float nan = std::numeric_limits<float>::quiet_NaN();
   mWorldBox = finite ? RectF(minX, minY, maxX - minX, maxY - minY) : RectF(nan, nan, nan, nan);

   // Link points turn by the body rotation minus the mount rotation. Their local coordinates are
   // in half-size units and are mirrored by the flips: local (1,0) on a 4x2 object sits 2 units
   // from the centre, or -2 with flipX.
   mLinkRotation = Matrix2F::rotation(getRotation() - mMountRotation);
   for (LinkPoint& link : mLinkPoints)
   {
      Point2F local((mFlipX ? -link.local.x : link.local.x) * half.x, (mFlipY ? -link.local.y : link.local.y) * half.y);
      link.world = position + mLinkRotation.apply(local);
   }
   // The container is updated only for an enabled object in a scene; setEnabled covers the
   // catch-up when an object is enabled again.
   if (mScene && mEnabled)
      mScene->getContainer().updateObject(this);
}

// Inverts the body's transform and divides by the half-size, so the unflipped corners map to
// (±1,±1) and the midpoint of the right edge maps to (1,0), the same units addLinkPoint takes.
Point2F fxSceneObject2D::getLocalPoint(const Point2F& world) const
{
   Point2F local = mPhysics.getRotationMatrix().applyInverse(world - mPhysics.getPosition());
   const Point2F half = mPhysics.getHalfSize();
   return {local.x / half.x, local.y / half.y};
}

// ---- link points and mounting ------------------------------------------------------------

int32_t fxSceneObject2D::addLinkPoint(const Point2F& local)
{
   // Link points are shared: an exactly equal local point (float ==) reuses its index and gains a
   // reference. New points are appended and never erased here, so indices stay valid until onAdd
   // or onRemove clears the list. The world position is set at once from the current
   // mLinkRotation, and every later updateSpatialData recomputes it.
   for (size_t i = 0; i < mLinkPoints.size(); ++i)
      if (mLinkPoints[i].local == local)
      {
         ++mLinkPoints[i].references;
         return static_cast<int32_t>(i);
      }
   const Point2F half = mPhysics.getHalfSize();
   LinkPoint link;
   link.references = 1;
   link.local = local;
   link.world = mPhysics.getPosition() + mLinkRotation.apply(Point2F(local.x * half.x, local.y * half.y));
   mLinkPoints.push_back(link);
   return static_cast<int32_t>(mLinkPoints.size() - 1);
}

// Returns null for any index outside the list. The pointer refers into a vector, so an
// addLinkPoint that grows the list can move it; callers here read it straight away.
const fxSceneObject2D::LinkPoint* fxSceneObject2D::getLinkPoint(int32_t index) const
{
   if (index < 0 || static_cast<size_t>(index) >= mLinkPoints.size())
      return nullptr;
   return &mLinkPoints[static_cast<size_t>(index)];
}

// Keeps a count per child, so mounting the same child twice needs two removals.
void fxSceneObject2D::addMountedChild(fxSceneObject2D* child)
{
   for (MountedChild& entry : mMountedChildren)
      if (entry.child == child)
      {
         ++entry.count;
         return;
      }
   mMountedChildren.push_back({child, 1});
}

void fxSceneObject2D::removeMountedChild(fxSceneObject2D* child)
{
   for (size_t i = 0; i < mMountedChildren.size(); ++i)
      if (mMountedChildren[i].child == child)
      {
         // The entry is erased only when its count reaches zero; an unknown child is ignored.
         if (--mMountedChildren[i].count == 0)
            mMountedChildren.erase(mMountedChildren.begin() + static_cast<std::ptrdiff_t>(i));
         return;
      }
}

// Refuses an index out of range or a point with no references left, so references never wrap below
// zero. A point that reaches zero references stays in the list, keeping later indices valid.
bool fxSceneObject2D::removeMountNodeReference(int32_t node)
{
   if (node < 0 || static_cast<size_t>(node) >= mLinkPoints.size() || mLinkPoints[static_cast<size_t>(node)].references == 0)
   {
      Con::error("fxSceneObject2D::removeMountNode() - Mount-Node references shows it doesn't exist!");
      return false;
   }
   --mLinkPoints[static_cast<size_t>(node)].references;
   return true;
}

// Mounts this object on a link point of parent at offset; both objects must be in the same scene,
// and parent must be non-null, which the script binding checks. An existing mount is dropped
// before the cycle check, so an object that fails that check is left unmounted. Returns the
// parent's link-point index, or -1 on any error.
int32_t fxSceneObject2D::mount(fxSceneObject2D* parent, const Point2F& offset, float force, bool trackRotation,
                               bool sendToMount, bool ownedByMount, bool inheritAttributes)
{
   if (!mScene)
   {
      Con::error("fxSceneObject2D::mount - Object '%s' is not in a SceneGraph!", objectText(this).c_str());
      return -1;
   }
   if (parent == this)
   {
      Con::error("fxSceneObject2D::mount - Cannot mount to myself! ('%s')", objectText(this).c_str());
      return -1;
   }
   if (!parent->mScene)
   {
      Con::error("fxSceneObject2D::mount - Object '%s' is not in a SceneGraph!", objectText(parent).c_str());
      return -1;
   }
   if (parent->mScene != mScene)
   {
      Con::error("fxSceneObject2D::mount - Object '%s' is not in the same SceneGraph!", objectText(parent).c_str());
      return -1;
   }
   if (mMountParent)
      dismount();
   // Walks up from parent through mount parents; meeting this object means parent already hangs
   // from it, directly or indirectly. For example, with B mounted on A, A.mount(B) is refused.
   for (fxSceneObject2D* walk = parent; walk; walk = walk->mMountParent)
      if (walk == this)
      {
         Con::error("fxSceneObject2D::mount - Cannot mount to object that's mounted to me! ('%s')",
                    objectText(parent).c_str());
         return -1;
      }

   // A step visits a parent before its children.
   fxSceneGraph2D* scene = mScene;
   // An already linked object is moved; an object not yet linked is added to the scene's object
   // count as it joins.
   if (isLinked())
      scene->unlink(this);
   else
      ++scene->mObjectCount;
   if (parent->isLinked())
      scene->linkAfter(this, parent);
   else
      scene->linkAtTail(this);

   mMountForce = force;
   mMountTrackRotation = trackRotation;
   mMountOwned = ownedByMount;
   mMountInheritAttributes = inheritAttributes;
   mMountOffset = offset;
   mMountParent = parent;
   // The offset becomes a shared link point on the parent; mMountNode indexes it and holds one
   // reference until dismount.
   mMountNode = parent->addLinkPoint(offset);
   parent->addMountedChild(this);
   // sendToMount places the object directly on the link point's world position instead of letting
   // followMount pull it there.
   if (sendToMount)
      mPhysics.setPosition(parent->mLinkPoints[static_cast<size_t>(mMountNode)].world);
   // The parent is refreshed first, so its link points, the new one included, have current world
   // positions before this object's data is rebuilt.
   parent->updateSpatialData();
   updateSpatialData();
   return mMountNode;
}

// Releases the link-point reference and the parent's child count. An object that is not mounted
// still returns true; only being outside a scene fails. The link point stays on the parent with
// one reference fewer.
bool fxSceneObject2D::dismount()
{
   if (!mScene)
   {
      Con::error("fxSceneObject2D::dismount - Object '%s' is not in a SceneGraph!.", objectText(this).c_str());
      return false;
   }
   if (fxSceneObject2D* parent = mMountParent)
   {
      parent->removeMountNodeReference(mMountNode);
      parent->removeMountedChild(this);
      mMountParent = nullptr;
      mMountNode = -1;
   }
   return true;
}

// Moves the body toward its link point with Scene2D::followWithForce, using the mount force and
// dt; nothing happens without a parent or a valid node. With tracking, rotation is copied from the
// parent's body; with inherited attributes, enabled, visible and both flips are copied on every
// call, overwriting whatever the child had.
void fxSceneObject2D::followMount(float dt)
{
   const LinkPoint* node = mMountParent ? mMountParent->getLinkPoint(mMountNode) : nullptr;
   if (!node)
      return;
   mPhysics.setPosition(Scene2D::followWithForce(mPhysics.getPosition(), node->world, mMountForce, dt));
   if (mMountTrackRotation)
      mPhysics.setRotation(mMountParent->getPhysics().getRotation());
   if (mMountInheritAttributes)
   {
      mEnabled = mMountParent->mEnabled;
      mVisible = mMountParent->mVisible;
      mFlipX = mMountParent->mFlipX;
      mFlipY = mMountParent->mFlipY;
   }
}

// ---- world limits ----------------------------------------------------------------------------

bool fxSceneObject2D::setWorldLimit(int32_t mode, const float* area, bool callback)
{
   // Stores mode, area and callback flag, and builds or moves four wall bodies around the area.
   // Mode off, or a null area, leaves the area at zeros; for any other mode, a span that is too
   // large or NaN is refused and nothing changes.
   float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
   if (mode != Scene2D::LimitOff && area)
   {
      minX = area[0];
      minY = area[1];
      maxX = area[2];
      maxY = area[3];
      // Written so that a NaN extent is refused as well.
      if (!(std::fabs(maxX - minX) <= kMaxWorldLimitExtent) || !(std::fabs(maxY - minY) <= kMaxWorldLimitExtent))
      {
         Con::error("fxSceneObject2D::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                    kMaxWorldLimitExtent);
         return false;
      }
   }
   mWorldLimitMode = mode;
   mWorldLimitMin = {minX, minY};
   mWorldLimitMax = {maxX, maxY};
   mWorldLimitCallback = callback;
   if (mode == Scene2D::LimitOff)
   {
      mWalls.reset();
      return true;
   }
   // The walls are built once and then reused; each is immovable (density 0) and a square of the
   // maximum extent.
   if (!mWalls)
   {
      mWalls = std::make_unique<std::array<fxPhysics2D, 4>>();
      for (fxPhysics2D& wall : *mWalls)
      {
         wall.initialise(getId());
         wall.setDensity(0.0f);
         wall.setSize({kMaxWorldLimitExtent, kMaxWorldLimitExtent});
      }
   }
   // Each wall is centred half its size beyond one side, so its inner face lies exactly on the
   // limit. With limits (0,0)-(100,50) and extent E, the left wall's centre is (-E/2, 25) and it
   // spans x from -E to 0; because the area is at most E tall, the wall covers that whole side.
   const float half = kMaxWorldLimitExtent * 0.5f;
   const float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
   std::array<fxPhysics2D, 4>& walls = *mWalls;
   walls[0].setPosition({minX - half, midY});
   walls[1].setPosition({maxX + half, midY});
   walls[2].setPosition({midX, minY - half});
   walls[3].setPosition({midX, maxY + half});
   return true;
}

// Tests the body against each wall in turn, fires onWorldLimit with the mode label and side name
// when callbacks are enabled, then responds according to the mode. State is read again for each
// side, and the self and mWalls checks after the callback end the pass if the script deleted the
// object or turned the limit off.
void fxSceneObject2D::checkWorldLimits(float dt)
{
   // Side names follow wall order: minX, maxX, minY, maxY.
   static const char* const kSides[4] = {"left", "right", "top", "bottom"};
   SimObjectPtr<fxSceneObject2D> self(this);
   for (uint32_t side = 0; side < 4; ++side)
   {
      // A handler may have turned the limit off (dropping the walls).
      const int32_t mode = mWorldLimitMode;
      if (mode == Scene2D::LimitOff || !mWalls)
         return;
      CollisionRecord record;
      // Walls carry no destination object; only this side is marked as able to respond.
      record.sourceObject = this;
      record.sourceBody = &getPhysics();
      record.destinationBody = &(*mWalls)[side];
      record.sourceMayRespond = true;
      if (!fxPhysics2D::processCollision(dt, record))
         continue;
      // Only RIGID answers a wall that is about to be touched.
      if (mode != Scene2D::LimitRigid && record.time >= 0.0f)
         continue;
      if (mWorldLimitCallback)
      {
         Con::callScriptMethod(this, "onWorldLimit", Scene2D::enumLabel(Scene2D::worldLimitModeTable, mode),
                               kSides[side]);
         if (!self)
            return;
         if (!mWalls)
            return;
         // The address is taken again because a handler that turns the limit off and then on
         // builds a new wall array. The response below still follows the mode read before the
         // callback.
         record.destinationBody = &(*mWalls)[side];
      }
      fxPhysics2D& body = getPhysics();
      switch (mode)
      {
      case Scene2D::LimitRigid:
         fxPhysics2D::resolveCollision(record, true);
         break;
      case Scene2D::LimitBounce:
      case Scene2D::LimitClamp:
      {
         fxPhysics2D::mergeContacts(record);
         fxPhysics2D::correctPositions(record, true);
         // Only components heading into the wall turn: one already leaving
         // keeps its speed.
         const float factor = mode == Scene2D::LimitBounce ? 2.0f : 1.0f;
         const Point2F n = record.normal;
         Point2F v = body.getLinearVelocity();
         if (v.x * n.x < 0.0f)
            v.x = v.x + factor * std::fabs(v.x) * n.x;
         if (v.y * n.y < 0.0f)
            v.y = v.y + factor * std::fabs(v.y) * n.y;
         body.setLinearVelocity(v);
         break;
      }
      case Scene2D::LimitSticky:
         fxPhysics2D::mergeContacts(record);
         fxPhysics2D::correctPositions(record, true);
         body.setAtRest();
         break;
      case Scene2D::LimitKill:
         // Deletion may be queued or immediate, so the pass ends here either way.
         safeDelete();
         return;
      default:
         break;
      }
   }
}

// ---- collision switches ---------------------------------------------------------------------

void fxSceneObject2D::setCollisionActive(bool send, bool receive)
{
   // A requested side the object may not use is reported and forced off, and the other side is
   // still applied; (true, true) on an object without send permission ends as (false, true).
   if (send && !mMaySend)
   {
      Con::error("fxSceneObject2D::setCollisionActive - Send collision not allowed for this object! (%u).", getId());
      send = false;
   }
   if (receive && !mMayReceive)
   {
      Con::error("fxSceneObject2D::setCollisionActive - Receive collision not allowed for this object! (%u).", getId());
      receive = false;
   }
   mCollisionActiveSend = send;
   mCollisionActiveReceive = receive;
}

// Both scales must lie in (0, 1]: (0.5, 1) is accepted, while (0, 1) and (1.2, 1) are refused and
// the body keeps its old scale. The negated comparisons refuse NaN as well.
bool fxSceneObject2D::setCollisionScale(const Point2F& scale)
{
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::error("fxSceneObject2D::setCollisionScale - Collision Scales must be greater than zero! '%f,%f'.", scale.x,
                 scale.y);
      return false;
   }
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::error("fxSceneObject2D::setCollisionScale - Collision Scales cannot be greater than one! '%f,%f'.", scale.x,
                 scale.y);
      return false;
   }
   mPhysics.setCollisionScale(scale);
   return true;
}

// ---- blending and debug drawing --------------------------------------------------------------

void fxSceneObject2D::setBlending(bool enabled, int32_t srcFactor, int32_t dstFactor)
{
   // Only stores the settings; applyBlending passes them on with the blend colour.
   mBlending = enabled;
   mSrcBlendFactor = srcFactor;
   mDstBlendFactor = dstFactor;
}

void fxSceneObject2D::applyBlending() const
{
   Scene2D::applyBlending(mBlending, mSrcBlendFactor, mDstBlendFactor, mBlendColour);
}

void fxSceneObject2D::renderDebugOverlays(uint32_t debugMask) const
{
   // The rotated corner loop and the axis-aligned world box are drawn together, showing how far
   // the box grows under rotation.
   if (debugMask & fxSceneGraph2D::DebugBoxes)
   {
      Scene2D::drawDebugLineLoop(mWorldCorners, kCyan);
      Scene2D::drawDebugRect(mWorldBox, kCyan);
   }
   if (debugMask & fxSceneGraph2D::DebugLinkPoints)
   {
      const Point2F size = mPhysics.getSize();
      // The cross half-size is a fifth of the smaller dimension: a 10x4 object gets crosses
      // reaching 0.8 units each way.
      float half = std::min(0.2f * size.x, 0.2f * size.y);
      for (const LinkPoint& link : mLinkPoints)
         Scene2D::drawDebugCross(link.world, half, kYellow);
   }
   if ((debugMask & fxSceneGraph2D::DebugMounts) && mMountParent)
   {
      // Red runs from this object to its node, magenta from the parent's position to the same
      // node.
      if (const LinkPoint* node = mMountParent->getLinkPoint(mMountNode))
      {
         Scene2D::drawDebugLine(mPhysics.getPosition(), node->world, kRed);
         Scene2D::drawDebugLine(mMountParent->getPosition(), node->world, kMagenta);
      }
   }
   if ((debugMask & fxSceneGraph2D::DebugWorldLimits) && mWorldLimitMode != Scene2D::LimitOff)
      Scene2D::drawDebugRect(RectF(mWorldLimitMin, mWorldLimitMax - mWorldLimitMin), kWhite);
   // Drawn only for objects that take part in collisions; each polygon point is placed with the
   // same position and rotation as the corners. The buffer holds kMaxPolygonPoints, which
   // getPolygonCount must not exceed.
   if ((debugMask & fxSceneGraph2D::DebugCollisionPolygons) && (mCollisionActiveSend || mCollisionActiveReceive) &&
       !mCollisionSuppress)
   {
      std::array<Point2F, fxPhysics2D::kMaxPolygonPoints> points;
      uint32_t n = mPhysics.getPolygonCount();
      for (uint32_t i = 0; i < n; ++i)
         points[i] = mPhysics.getPosition() + mPhysics.getRotationMatrix().apply(mPhysics.getWorldSizePoint(i));
      Scene2D::drawDebugLineLoop(std::span<const Point2F>(points.data(), n), kGreen);
   }
}

// ---- script bindings ---------------------------------------------------------------

namespace
{

// Formats script return text into a buffer from Con::returnBuffer rather than on the stack, so it
// can be handed back to script; output is bounded by the 256 bytes requested.
const char* formatResult(const char* fmt, auto... values)
{
   char* buffer = Con::returnBuffer(256);
   StrConvert::format(buffer, 256, fmt, values...);
   return buffer;
}

/// Scene-object method prefix for the messages of one setter.
#define SO_MESSAGE(method, text) "fxSceneObject2D::" method " - " text
} // namespace

// addToScene(scene): Adds the object to a scene graph.
EngineMethod(fxSceneObject2D, addToScene, void, 1, 1)
{
   // args.object resolves the argument to a scene graph; a name or id that is missing or not a
   // scene graph gives null and an error.
   auto* scene = args.object<fxSceneGraph2D>(0);
   if (!scene)
   {
      Con::error("fxSceneObject2D::addToScene - Couldn't find/Invalid object '%s'.", args.text(0));
      return;
   }
   scene->addToScene(object);
}

// removeFromScene(): Takes the object out of its scene.
EngineMethod(fxSceneObject2D, removeFromScene, void, 0, 0)
{
   // Refuses with an error when the object is in no scene.
   if (!object->getSceneGraph())
   {
      Con::error("fxSceneObject2D::removeFromScene - Object is not in Scene! (%s)", args.objectText());
      return;
   }
   object->getSceneGraph()->removeFromScene(object);
}

// safeDelete(): Deletes the object at the start of its scene's next frame.
EngineMethod(fxSceneObject2D, safeDelete, void, 0, 0)
{
   object->safeDelete();
}

// setEnabled(flag)
EngineMethod(fxSceneObject2D, setEnabled, void, 1, 1) { object->setEnabled(args.getBool(0)); }
EngineMethod(fxSceneObject2D, getEnabled, bool, 0, 0) { return object->isEnabled(); }
// setVisible(flag)
EngineMethod(fxSceneObject2D, setVisible, void, 1, 1) { object->setVisible(args.getBool(0)); }
EngineMethod(fxSceneObject2D, getVisible, bool, 0, 0) { return object->isVisible(); }
// getIsChild(): Whether another object owns this one.
EngineMethod(fxSceneObject2D, getIsChild, bool, 0, 0) { return object->isChild(); }

// setPosition("x y")
EngineMethod(fxSceneObject2D, setPosition, void, 1, 1)
{
   Point2F position;
   if (args.point(0, position, SO_MESSAGE("setPosition", "Invalid number of parameters!")))
      object->setPosition(position);
}
// setPositionX(x)
EngineMethod(fxSceneObject2D, setPositionX, void, 1, 1)
{
   // Keeps the other coordinate; setPositionY does the same for x.
   object->setPosition({args.getFloat(0), object->getPosition().y});
}
// setPositionY(y)
EngineMethod(fxSceneObject2D, setPositionY, void, 1, 1)
{
   object->setPosition({object->getPosition().x, args.getFloat(0)});
}
EngineMethod(fxSceneObject2D, getPosition, const char*, 0, 0) { return Con::pointResult(object->getPosition()); }
EngineMethod(fxSceneObject2D, getPositionX, double, 0, 0) { return object->getPosition().x; }
EngineMethod(fxSceneObject2D, getPositionY, double, 0, 0) { return object->getPosition().y; }

// setSize("width [height]"): One number sets both.
EngineMethod(fxSceneObject2D, setSize, void, 1, 1)
{
   float values[2] = {0.0f, 0.0f};
   // One number sets a square size and two set width and height: "3" gives 3x3 and "3 4" gives
   // 3x4; no number, or more than two, is refused.
   int words = Scene2D::readFloats(args.text(0), values);
   if (words < 1 || words > 2)
   {
      Con::error(SO_MESSAGE("setSize", "Invalid number of parameters!"));
      return;
   }
   object->setSize({values[0], words == 1 ? values[0] : values[1]});
}

namespace
{
// Shared by the SizeX/Width and SizeY/Height bindings, which are aliases of each other.
void setSizeX(fxSceneObject2D* object, float width) { object->setSize({width, object->getSize().y}); }
void setSizeY(fxSceneObject2D* object, float height) { object->setSize({object->getSize().x, height}); }
} // namespace

// setSizeX(width)
EngineMethod(fxSceneObject2D, setSizeX, void, 1, 1) { setSizeX(object, args.getFloat(0)); }
// setWidth(width)
EngineMethod(fxSceneObject2D, setWidth, void, 1, 1) { setSizeX(object, args.getFloat(0)); }
// setSizeY(height)
EngineMethod(fxSceneObject2D, setSizeY, void, 1, 1) { setSizeY(object, args.getFloat(0)); }
// setHeight(height)
EngineMethod(fxSceneObject2D, setHeight, void, 1, 1) { setSizeY(object, args.getFloat(0)); }
EngineMethod(fxSceneObject2D, getSize, const char*, 0, 0) { return Con::pointResult(object->getSize()); }
EngineMethod(fxSceneObject2D, getSizeX, double, 0, 0) { return object->getSize().x; }
EngineMethod(fxSceneObject2D, getWidth, double, 0, 0) { return object->getSize().x; }
EngineMethod(fxSceneObject2D, getSizeY, double, 0, 0) { return object->getSize().y; }
EngineMethod(fxSceneObject2D, getHeight, double, 0, 0) { return object->getSize().y; }

// setRotation(degrees): Clockwise from up, stored as given.
EngineMethod(fxSceneObject2D, setRotation, void, 1, 1)
{
   object->setRotation(args.getFloat(0));
}
EngineMethod(fxSceneObject2D, getRotation, double, 0, 0) { return object->getRotation(); }
// setMountRotation(degrees)
EngineMethod(fxSceneObject2D, setMountRotation, void, 1, 1) { object->setMountRotation(args.getFloat(0)); }
EngineMethod(fxSceneObject2D, getMountRotation, double, 0, 0) { return object->getMountRotation(); }
// setAutoRotation(degreesPerSecond)
EngineMethod(fxSceneObject2D, setAutoRotation, void, 1, 1)
{
   object->getPhysics().setAutoRotation(args.getFloat(0));
}
EngineMethod(fxSceneObject2D, getAutoRotation, double, 0, 0) { return object->getPhysics().getAutoRotation(); }
// setAutoMountRotation(degreesPerSecond)
EngineMethod(fxSceneObject2D, setAutoMountRotation, void, 1, 1)
{
   object->setAutoMountRotation(args.getFloat(0));
}
EngineMethod(fxSceneObject2D, getAutoMountRotation, double, 0, 0) { return object->getAutoMountRotation(); }

// setFlip(flipX, flipY)
EngineMethod(fxSceneObject2D, setFlip, void, 2, 2) { object->setFlip(args.getBool(0), args.getBool(1)); }
// getFlip(): "flipX flipY"
EngineMethod(fxSceneObject2D, getFlip, const char*, 0, 0)
{
   // Flips come back as 0 or 1, for example "1 0" for a horizontal flip only.
   return formatResult("%d %d", object->getFlipX() ? 1 : 0, object->getFlipY() ? 1 : 0);
}

// setLayer(0-31)
EngineMethod(fxSceneObject2D, setLayer, void, 1, 1) { object->setLayer(args.getInt(0)); }
EngineMethod(fxSceneObject2D, getLayer, int32_t, 0, 0) { return static_cast<int32_t>(object->getLayer()); }
// setGroup(0-31)
EngineMethod(fxSceneObject2D, setGroup, void, 1, 1) { object->setGroup(args.getInt(0)); }
EngineMethod(fxSceneObject2D, getGroup, int32_t, 0, 0) { return static_cast<int32_t>(object->getGroup()); }

// setLayerOrder(key): The object's place within its layer.
EngineMethod(fxSceneObject2D, setLayerOrder, void, 1, 1)
{
   // Layer order needs a scene; outside one the call is refused.
   if (!object->getSceneGraph())
   {
      Con::error(SO_MESSAGE("setLayerOrder", "Couldn't find/Invalid object '%s'."), args.objectText());
      return;
   }
   object->setLayerOrder(args.getInt(0));
}
// getLayerOrder(): The layer order key, -1 outside a scene.
EngineMethod(fxSceneObject2D, getLayerOrder, int32_t, 0, 0)
{
   // Reading fails the same way and returns -1.
   if (!object->getSceneGraph())
   {
      Con::error(SO_MESSAGE("setLayerOrder", "Couldn't find/Invalid object '%s'."), args.objectText());
      return -1;
   }
   return object->getLayerOrder();
}

// setLifetime(seconds): 0 lives for ever.
EngineMethod(fxSceneObject2D, setLifetime, void, 1, 1) { object->setLifetime(args.getFloat(0)); }
EngineMethod(fxSceneObject2D, getLifetime, double, 0, 0) { return object->getLifetime(); }

// setWorldLimit(mode, ["minX minY maxX maxY"], [callback])
EngineMethod(fxSceneObject2D, setWorldLimit, void, 1, 3)
{
   // The area is parsed before the mode, so a malformed area is reported even when the mode is
   // valid. Mode off needs no area and stores zeros; every other mode must come with exactly four
   // numbers.
   float area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   bool hasArea = args.has(1);
   if (hasArea && Scene2D::readFloats(args.text(1), area) != 4)
   {
      Con::error(SO_MESSAGE("setWorldLimit", "Invalid number of parameters!"));
      return;
   }
   // An unknown mode name gives a negative value from the table lookup.
   int32_t mode = Scene2D::enumValue(Scene2D::worldLimitModeTable, args.text(0));
   if (mode < 0)
   {
      Con::error(SO_MESSAGE("setWorldLimit", "Invalid World Limit!"));
      return;
   }
   if (mode != Scene2D::LimitOff && !hasArea)
   {
      Con::error(SO_MESSAGE("setWorldLimit", "Invalid number of parameters for area!"));
      return;
   }
   object->setWorldLimit(mode, area, args.getBool(2));
}
// getWorldLimit(): "mode minX minY maxX maxY callback"
EngineMethod(fxSceneObject2D, getWorldLimit, const char*, 0, 0)
{
   // The mode is printed by name, the area as four floats and the callback as true or false.
   return formatResult("%s %f %f %f %f %s", Scene2D::enumLabel(Scene2D::worldLimitModeTable, object->getWorldLimitMode()),
                       object->getWorldLimitMin().x, object->getWorldLimitMin().y, object->getWorldLimitMax().x,
                       object->getWorldLimitMax().y, object->getWorldLimitCallback() ? "true" : "false");
}

// setBlending(flag, [srcFactor], [dstFactor])
EngineMethod(fxSceneObject2D, setBlending, void, 1, 3)
{
   // Factors that are not given keep these defaults, which are also the fallbacks for unknown
   // names.
   int32_t src = 770, dst = 771;
   // The lookup result is assigned inside the condition; a negative result means the name is not
   // in the table.
   if (args.has(1) && (src = Scene2D::enumValue(Scene2D::srcBlendFactorTable, args.text(1))) < 0)
   {
      Con::error("fxSceneObject2D::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", args.text(1));
      src = 770;
   }
   if (args.has(2) && (dst = Scene2D::enumValue(Scene2D::dstBlendFactorTable, args.text(2))) < 0)
   {
      Con::error("fxSceneObject2D::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
                 args.text(2));
      dst = 771;
   }
   object->setBlending(args.getBool(0), src, dst);
}
// getBlending(): "flag srcFactor dstFactor"
EngineMethod(fxSceneObject2D, getBlending, const char*, 0, 0)
{
   return formatResult("%d %s %s", object->getBlending() ? 1 : 0,
                       Scene2D::enumLabel(Scene2D::srcBlendFactorTable, object->getSrcBlendFactor()),
                       Scene2D::enumLabel(Scene2D::dstBlendFactorTable, object->getDstBlendFactor()));
}

// setBlendColour("r g b [a]"): Components 0-255.
EngineMethod(fxSceneObject2D, setBlendColour, void, 1, 1)
{
   // Fewer than three components is refused; alpha stays at 255 when only three are given.
   if (Scene2D::wordCount(args.text(0)) < 3)
   {
      Con::error("fxSceneGraph2D::setBlendColour - Invalid Number of Elements! (%s)", args.text(0));
      return;
   }
   int32_t c[4] = {0, 0, 0, 255};
   Math::scanInts(args.text(0), c);
   // Each component is clamped to 0-255 before scaling: "300 -5 128" becomes 1.0, 0.0 and about
   // 0.502, with alpha 1.0.
   auto channel = [](int32_t v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
   object->setBlendColour(ColorF{channel(c[0]), channel(c[1]), channel(c[2]), channel(c[3])});
}
// getBlendColour(): "r g b a"
EngineMethod(fxSceneObject2D, getBlendColour, const char*, 0, 0)
{
   const ColorF& c = object->getBlendColour();
   // Rounds to the nearest integer: a stored 0.502 gives 128.51, which becomes 128.
   auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
   return formatResult("%d %d %d %d", channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha));
}

// setDebugOn(mask)
EngineMethod(fxSceneObject2D, setDebugOn, void, 1, 1)
{
   // Masks combine bitwise: setDebugOn adds the given bits and keeps the rest, and setDebugOff
   // clears only the given bits.
   object->setDebugMask(object->getDebugMask() | static_cast<uint32_t>(args.getInt(0)));
}
// setDebugOff(mask)
EngineMethod(fxSceneObject2D, setDebugOff, void, 1, 1)
{
   object->setDebugMask(object->getDebugMask() & ~static_cast<uint32_t>(args.getInt(0)));
}

// getIsPointInObject("x y")
EngineMethod(fxSceneObject2D, getIsPointInObject, bool, 1, 1)
{
   Point2F point;
   // A malformed point reports an error and answers false.
   if (!args.point(0, point, SO_MESSAGE("getIsPointInObject", "Invalid number of parameters!")))
      return false;
   return object->isPointInObject(point);
}

// getLocalPoint("x y"): A world point in object space.
EngineMethod(fxSceneObject2D, getLocalPoint, const char*, 1, 1)
{
   Point2F point;
   // Malformed input returns an empty string instead of a point.
   if (!args.point(0, point, SO_MESSAGE("getLocalPoint", "Invalid number of parameters!")))
      return "";
   return Con::pointResult(object->getLocalPoint(point));
}

// addLinkPoint("x y"): Index of the link point at local (x, y).
EngineMethod(fxSceneObject2D, addLinkPoint, int32_t, 1, 1)
{
   Point2F point;
   // A malformed point returns -1, the same value mount uses for failure.
   if (!args.point(0, point, SO_MESSAGE("addLinkPoint", "Invalid number of parameters!")))
      return -1;
   return object->addLinkPoint(point);
}
// getLinkPoint(index): The link point's world position.
EngineMethod(fxSceneObject2D, getLinkPoint, const char*, 1, 1)
{
   // An invalid index returns a default point after the error, so scripts still get point-shaped
   // text.
   const fxSceneObject2D::LinkPoint* link = object->getLinkPoint(args.getInt(0));
   if (!link)
   {
      Con::error("fxSceneObject2D::getMountNode - Invalid Mount Node (%d)!", args.getInt(0));
      return Con::pointResult(Point2F());
   }
   return Con::pointResult(link->world);
}
EngineMethod(fxSceneObject2D, getLinkCount, int32_t, 0, 0) { return static_cast<int32_t>(object->getLinkCount()); }

// mount(object, ["x y"], [force], [trackRotation], [sendToMount], [ownedByMount], [inheritAttributes])
EngineMethod(fxSceneObject2D, mount, int32_t, 1, 7)
{
   // A missing parent, or one that is not a scene object, is refused here, before mount's own
   // checks, which need a non-null parent.
   auto* parent = args.object<fxSceneObject2D>(0);
   if (!parent)
   {
      Con::error("fxSceneObject2D::mount - Couldn't find/Invalid object '%s'.", args.text(0));
      return -1;
   }
   Point2F offset;
   // Without an offset the default Point2F is used; the four flags default to true when omitted.
   if (args.has(1) && !args.point(1, offset, "fxSceneObject2D::mount() - Invalid number of parameters!"))
      return -1;
   return object->mount(parent, offset, args.getFloat(2), args.getBool(3, true), args.getBool(4, true),
                        args.getBool(5, true), args.getBool(6, true));
}
EngineMethod(fxSceneObject2D, dismount, void, 0, 0) { object->dismount(); }
EngineMethod(fxSceneObject2D, getIsMounted, bool, 0, 0) { return object->isMounted(); }

// setCollisionActive(send, receive)
EngineMethod(fxSceneObject2D, setCollisionActive, void, 2, 2)
{
   object->setCollisionActive(args.getBool(0), args.getBool(1));
}
// getCollisionActive(): "send receive", off while suppressed
EngineMethod(fxSceneObject2D, getCollisionActive, const char*, 0, 0)
{
   // Suppression is reported as both sides off without changing the stored send and receive flags.
   bool suppressed = object->getCollisionSuppress();
   return formatResult("%d %d", object->getCollisionActiveSend() && !suppressed ? 1 : 0,
                       object->getCollisionActiveReceive() && !suppressed ? 1 : 0);
}
// setCollisionPhysics(send, receive)
EngineMethod(fxSceneObject2D, setCollisionPhysics, void, 2, 2)
{
   object->setCollisionPhysics(args.getBool(0), args.getBool(1));
}
// getCollisionPhysics(): "send receive", off while immovable
EngineMethod(fxSceneObject2D, getCollisionPhysics, const char*, 0, 0)
{
   // A static body reports physics off on both sides while the stored flags stay as set.
   bool immovable = object->getPhysics().isStatic();
   return formatResult("%d %d", object->getCollisionPhysicsSend() && !immovable ? 1 : 0,
                       object->getCollisionPhysicsReceive() && !immovable ? 1 : 0);
}
// setCollisionMasks(groupMask, [layerMask]): The layer mask stays when omitted.
EngineMethod(fxSceneObject2D, setCollisionMasks, void, 1, 2)
{
   // Leaving out the layer mask keeps the current one.
   uint32_t layerMask = args.has(1) ? static_cast<uint32_t>(args.getInt(1)) : object->getCollisionLayerMask();
   object->setCollisionMasks(static_cast<uint32_t>(args.getInt(0)), layerMask);
}
// getCollisionMasks(): "groupMask layerMask"
EngineMethod(fxSceneObject2D, getCollisionMasks, const char*, 0, 0)
{
   // Masks print as signed integers, so a mask with all bits set, 0xFFFFFFFF, shows as -1.
   return formatResult("%d %d", static_cast<int32_t>(object->getCollisionGroupMask()),
                       static_cast<int32_t>(object->getCollisionLayerMask()));
}
// setCollisionCallback(flag)
EngineMethod(fxSceneObject2D, setCollisionCallback, void, 1, 1) { object->setCollisionCallback(args.getBool(0)); }
EngineMethod(fxSceneObject2D, getCollisionCallback, bool, 0, 0) { return object->getCollisionCallback(); }
// setCollisionSuppress(flag)
EngineMethod(fxSceneObject2D, setCollisionSuppress, void, 1, 1) { object->setCollisionSuppress(args.getBool(0)); }
EngineMethod(fxSceneObject2D, getCollisionSuppress, bool, 0, 0) { return object->getCollisionSuppress(); }

// setCollisionScale("sx [sy]"): One number sets both.
EngineMethod(fxSceneObject2D, setCollisionScale, void, 1, 1)
{
   float values[2] = {0.0f, 0.0f};
   // One number sets both scales, so "0.5" gives (0.5, 0.5); the range checks happen in
   // setCollisionScale.
   int words = Scene2D::readFloats(args.text(0), values);
   if (words < 1)
   {
      Con::error(SO_MESSAGE("setCollisionScale", "Invalid number of parameters!"));
      return;
   }
   object->setCollisionScale({values[0], words == 1 ? values[0] : values[1]});
}
EngineMethod(fxSceneObject2D, getCollisionScale, const char*, 0, 0)
{
   return Con::pointResult(object->getPhysics().getCollisionScale());
}

// setCollisionPolyPrimitive(pointCount)
EngineMethod(fxSceneObject2D, setCollisionPolyPrimitive, void, 1, 1)
{
   object->getPhysics().setCollisionPolyPrimitive(args.getInt(0));
}
// setCollisionPolyCustom(pointCount, "x y x y ...")
EngineMethod(fxSceneObject2D, setCollisionPolyCustom, void, 2, 2)
{
   object->getPhysics().setCollisionPolyCustom(args.getInt(0), args.text(1));
}
EngineMethod(fxSceneObject2D, getCollisionPolyCount, int32_t, 0, 0)
{
   return static_cast<int32_t>(object->getPhysics().getPolygonCount());
}

// setCollisionMaterial(datablock): Copies a collision material into the body.
EngineMethod(fxSceneObject2D, setCollisionMaterial, void, 1, 1)
{
   auto* material = args.object<fxCollisionMaterialDatablock2D>(0);
   // The material must exist, be a collision material datablock and report itself valid.
   if (!material || !material->getIsValid())
   {
      Con::error("fxSceneObject2D::setCollisionMaterial - Couldn't find/Invalid object '%s'.", args.text(0));
      return;
   }
   material->applyTo(object->getPhysics());
}

// castCollision(time): "id time x y normalX normalY" or "".
EngineMethod(fxSceneObject2D, castCollision, const char*, 1, 1)
{
   CollisionRecord record;
   float time = args.getFloat(0);
   // No hit, or a hit without a destination object, gives an empty string.
   if (!object->castCollision(time, record) || !record.destinationObject)
      return "";
   Point2F position = object->getPosition();
   // For a positive hit time the position is projected along the current velocity: position (0,0),
   // velocity (10,0) and time 0.25 give (2.5,0). Any other time reports the current position.
   if (record.time > 0.0f)
      position += object->getPhysics().getLinearVelocity() * record.time;
   return formatResult("%u %f %f %f %f %f", record.destinationObject->getId(), record.time, position.x, position.y,
                       record.normal.x, record.normal.y);
}

namespace
{
// With gravitic set, the force is scaled by the body's mass first: (0,10) on a body of mass 2
// becomes an impulse of (0,20).
void impulse(fxSceneObject2D* object, Point2F force, bool gravitic)
{
   fxPhysics2D& body = object->getPhysics();
   if (gravitic)
      force *= body.getMass();
   body.applyImpulse(force);
}
} // namespace

// setImpulseForce("x y", [gravitic]): A one-off push, applied at the next step.
EngineMethod(fxSceneObject2D, setImpulseForce, void, 1, 2)
{
   Point2F force;
   if (args.point(0, force, SO_MESSAGE("setImpulseForce", "Invalid number of parameters!")))
      impulse(object, force, args.getBool(1));
}
// setImpulseForcePolar(angle, magnitude, [gravitic])
EngineMethod(fxSceneObject2D, setImpulseForcePolar, void, 2, 3)
{
   // Angle and magnitude become a vector through Scene2D::polarVector before taking the same
   // impulse path.
   impulse(object, Scene2D::polarVector(args.getFloat(0), args.getFloat(1)), args.getBool(2));
}
// setConstantForce("x y", [gravitic]): A force applied at every step.
EngineMethod(fxSceneObject2D, setConstantForce, void, 1, 2)
{
   Point2F force;
   if (args.point(0, force, SO_MESSAGE("setConstantForce", "Invalid number of parameters!")))
      object->getPhysics().setConstantForce(force, args.getBool(1));
}
// setConstantForcePolar(angle, magnitude, [gravitic])
EngineMethod(fxSceneObject2D, setConstantForcePolar, void, 2, 3)
{
   object->getPhysics().setConstantForce(Scene2D::polarVector(args.getFloat(0), args.getFloat(1)),
                                         args.getBool(2));
}
EngineMethod(fxSceneObject2D, getConstantForce, const char*, 0, 0)
{
   return Con::pointResult(object->getPhysics().getConstantForce());
}
// setForceScale(scale)
EngineMethod(fxSceneObject2D, setForceScale, void, 1, 1) { object->getPhysics().setForceScale(args.getFloat(0)); }
EngineMethod(fxSceneObject2D, getForceScale, double, 0, 0) { return object->getPhysics().getForceScale(); }

// setLinearVelocity("x y")
EngineMethod(fxSceneObject2D, setLinearVelocity, void, 1, 1)
{
   Point2F velocity;
   if (args.point(0, velocity, SO_MESSAGE("setLinearVelocity", "Invalid number of parameters!")))
      object->getPhysics().setLinearVelocity(velocity);
}
// setLinearVelocityX(x)
EngineMethod(fxSceneObject2D, setLinearVelocityX, void, 1, 1)
{
   fxPhysics2D& body = object->getPhysics();
   body.setLinearVelocity({args.getFloat(0), body.getLinearVelocity().y});
}
// setLinearVelocityY(y)
EngineMethod(fxSceneObject2D, setLinearVelocityY, void, 1, 1)
{
   fxPhysics2D& body = object->getPhysics();
   body.setLinearVelocity({body.getLinearVelocity().x, args.getFloat(0)});
}
EngineMethod(fxSceneObject2D, getLinearVelocity, const char*, 0, 0)
{
   return Con::pointResult(object->getPhysics().getLinearVelocity());
}
EngineMethod(fxSceneObject2D, getLinearVelocityX, double, 0, 0) { return object->getPhysics().getLinearVelocity().x; }
EngineMethod(fxSceneObject2D, getLinearVelocityY, double, 0, 0) { return object->getPhysics().getLinearVelocity().y; }
// setLinearVelocityPolar(angle, speed)
EngineMethod(fxSceneObject2D, setLinearVelocityPolar, void, 2, 2)
{
   object->getPhysics().setLinearVelocity(Scene2D::polarVector(args.getFloat(0), args.getFloat(1), true));
}
// getLinearVelocityPolar(): "angle speed"
EngineMethod(fxSceneObject2D, getLinearVelocityPolar, const char*, 0, 0)
{
   const Point2F& v = object->getPhysics().getLinearVelocity();
   // Returns heading and length; a velocity of (3,4) gives a speed of 5.
   return Con::pointResult(Point2F(Scene2D::headingOf(v), v.len()));
}

// setAngularVelocity(degreesPerSecond): Clockwise positive.
EngineMethod(fxSceneObject2D, setAngularVelocity, void, 1, 1)
{
   // Script angular velocity is clockwise positive and the body stores the opposite sign; both
   // directions negate, so setAngularVelocity(30) reads back as 30.
   object->getPhysics().setAngularVelocity(0.0f - args.getFloat(0));
}
EngineMethod(fxSceneObject2D, getAngularVelocity, double, 0, 0) { return 0.0f - object->getPhysics().getAngularVelocity(); }
// setMinLinearVelocity(speed)
EngineMethod(fxSceneObject2D, setMinLinearVelocity, void, 1, 1) { object->getPhysics().setMinLinearVelocity(args.getFloat(0)); }
// setMaxLinearVelocity(speed)
EngineMethod(fxSceneObject2D, setMaxLinearVelocity, void, 1, 1) { object->getPhysics().setMaxLinearVelocity(args.getFloat(0)); }
// setMinAngularVelocity(speed)
EngineMethod(fxSceneObject2D, setMinAngularVelocity, void, 1, 1) { object->getPhysics().setMinAngularVelocity(args.getFloat(0)); }
// setMaxAngularVelocity(speed)
EngineMethod(fxSceneObject2D, setMaxAngularVelocity, void, 1, 1) { object->getPhysics().setMaxAngularVelocity(args.getFloat(0)); }
EngineMethod(fxSceneObject2D, getMinLinearVelocity, double, 0, 0) { return object->getPhysics().getMinLinearVelocity(); }
EngineMethod(fxSceneObject2D, getMaxLinearVelocity, double, 0, 0) { return object->getPhysics().getMaxLinearVelocity(); }
EngineMethod(fxSceneObject2D, getMinAngularVelocity, double, 0, 0) { return object->getPhysics().getMinAngularVelocity(); }
EngineMethod(fxSceneObject2D, getMaxAngularVelocity, double, 0, 0) { return object->getPhysics().getMaxAngularVelocity(); }

// setAtRest(): Stops all motion.
EngineMethod(fxSceneObject2D, setAtRest, void, 0, 0) { object->getPhysics().setAtRest(); }
EngineMethod(fxSceneObject2D, getAtRest, bool, 0, 0) { return object->getPhysics().getAtRest(); }
// setImmovable(): Density 0: the body never moves.
EngineMethod(fxSceneObject2D, setImmovable, void, 0, 0) { object->getPhysics().setDensity(0.0f); }
// setPhysicsSuppress(flag)
EngineMethod(fxSceneObject2D, setPhysicsSuppress, void, 1, 1) { object->getPhysics().setPhysicsSuppress(args.getBool(0)); }
EngineMethod(fxSceneObject2D, getPhysicsSuppress, bool, 0, 0) { return object->getPhysics().getPhysicsSuppress(); }

// setFriction(friction): 0 or more.
EngineMethod(fxSceneObject2D, setFriction, void, 1, 1)
{
   float value = args.getFloat(0);
   // Negative friction is reported and the body keeps its current value; the relaxation, density
   // and damping setters below follow the same pattern.
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setDynamicFriction() - Cannot have negative friction! (%f)", value);
   else
      object->getPhysics().setFriction(value);
}
// setRestitution(restitution): 0 to 1.
EngineMethod(fxSceneObject2D, setRestitution, void, 1, 1)
{
   float value = args.getFloat(0);
   // Both ends are allowed: 0 and 1 pass, while 1.5 is refused.
   if (value < 0.0f || value > 1.0f)
      Con::error("fxSceneObject2D::setRestitution() - Restitution must be in the range (0->1)! (%f)", value);
   else
      object->getPhysics().setRestitution(value);
}
// setRelaxation(relaxation): 0 or more.
EngineMethod(fxSceneObject2D, setRelaxation, void, 1, 1)
{
   float value = args.getFloat(0);
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setRelaxation() - Invalid relaxation! (%f)", value);
   else
      object->getPhysics().setRelaxation(value);
}
// setDensity(density): 0 or more.
EngineMethod(fxSceneObject2D, setDensity, void, 1, 1)
{
   float value = args.getFloat(0);
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setDensity() - Cannot have negative density! (%f)", value);
   else
      object->getPhysics().setDensity(value);
}
// setDamping(damping): 0 or more.
EngineMethod(fxSceneObject2D, setDamping, void, 1, 1)
{
   float value = args.getFloat(0);
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setDamping - Invalid Damping! (%f)", value);
   else
      object->getPhysics().setDamping(value);
}
EngineMethod(fxSceneObject2D, getFriction, double, 0, 0) { return object->getPhysics().getFriction(); }
EngineMethod(fxSceneObject2D, getRestitution, double, 0, 0) { return object->getPhysics().getRestitution(); }
EngineMethod(fxSceneObject2D, getRelaxation, double, 0, 0) { return object->getPhysics().getRelaxation(); }
EngineMethod(fxSceneObject2D, getDensity, double, 0, 0) { return object->getPhysics().getDensity(); }
EngineMethod(fxSceneObject2D, getDamping, double, 0, 0) { return object->getPhysics().getDamping(); }
