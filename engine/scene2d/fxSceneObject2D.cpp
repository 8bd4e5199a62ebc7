#include "scene2d/fxSceneObject2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/console.h"
#include "console/simManager.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "math/mTextScan.h"
#include "scene2d/fxCollisionMaterialDatablock2D.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSceneObjectDatablock2D.h"
#include "scene2d/fxSceneUtil2D.h"

IMPLEMENT_CONOBJECT(fxSceneObject2D);

namespace
{
std::string objectText(SimObject* object)
{
   if (!object)
      return "0";
   InternedString name = object->getName();
   return name ? std::string(name) : StrConvert::fromInt(object->getId());
}

const ColorF kCyan{0.0f, 1.0f, 1.0f, 1.0f};
const ColorF kYellow{1.0f, 1.0f, 0.0f, 1.0f};
const ColorF kRed{1.0f, 0.0f, 0.0f, 1.0f};
const ColorF kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
const ColorF kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const ColorF kGreen{0.0f, 1.0f, 0.0f, 1.0f};
} // namespace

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
}

void fxSceneObject2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("config", TypeSimObjectPtr, mConfig);
   CONSOLE_FIELD("scenegraph", TypeSimObjectPtr, mSceneField);
}

bool fxSceneObject2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mPhysics.initialise(getId());
   mPhysics.setSize(mPhysics.getSize());
   if (Scene2D::configAs<fxSceneObjectDatablock2D>(mConfig.get(), "fxSceneObject2D"))
      applyConfig();
   updateSpatialData();
   if (SimObject* sceneObject = mSceneField.get())
   {
      if (auto* scene = dynamic_cast<fxSceneGraph2D*>(sceneObject))
         scene->addToScene(this);
      else
         Con::error("fxSceneObject2D::addToScene - Couldn't find/Invalid object '%s'.", objectText(sceneObject).c_str());
   }
   mLinkPoints.clear();
   mCollisionCandidates.clear();
   mCollisionBodies.assign(1, &mPhysics);
   return true;
}

void fxSceneObject2D::applyConfig()
{
   auto* block = static_cast<fxSceneObjectDatablock2D*>(mConfig.get());
   mEnabled = block->enabled;
   mVisible = block->visible;
   setGroup(block->group);
   setLayer(block->layer);
   mPhysics.setPosition(block->position);
   setSize(block->size);
   mPhysics.setRotation(0.0f - block->rotation);
   mMountRotation = std::fmod(block->mountRotation, 360.0f);
   mPhysics.setAutoRotation(block->autoRotation);
   mAutoMountRotation = block->autoMountRotation;
   mFlipX = block->flipX;
   mFlipY = block->flipY;
   const float area[4] = {block->worldLimitMin.x, block->worldLimitMin.y, block->worldLimitMax.x,
                          block->worldLimitMax.y};
   setWorldLimit(block->worldLimitMode, area, block->worldLimitCallback);
   mLifetime = block->lifetime;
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
   mBlendColour = ColorF{c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
}

void fxSceneObject2D::onRemove()
{
   if (mScene)
      mScene->removeFromScene(this);
   mLinkPoints.clear();
   Parent::onRemove();
}

// ---- virtual operations ----------------------------------------------------------------------

void fxSceneObject2D::setSize(const Point2F& size)
{
   mPhysics.setSize(size);
   updateSpatialData();
}

void fxSceneObject2D::safeDelete()
{
   if (mIsChild)
      return;
   if (mScene)
      mScene->queueSafeDelete(this);
   else
      deleteSelf();
}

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
   out.clear();
   if (!mScene)
      return;
   mScene->getContainer().findCollisionCandidates(
      this, dt,
      [](fxSceneObject2D* candidate, void* list) {
         static_cast<std::vector<SimObjectPtr<fxSceneObject2D>>*>(list)->emplace_back(candidate);
      },
      &out);
}

void fxSceneObject2D::checkCollisions(float dt, SceneDebugStats& stats)
{
   if (mPendingDelete || !mScene)
      return;
   fxSceneGraph2D* scene = mScene;
   // The list is taken out while callbacks run: a handler may cast this
   // object's collisions, which fills the member list again.
   std::vector<SimObjectPtr<fxSceneObject2D>> candidates;
   candidates.swap(mCollisionCandidates);
   findCandidates(dt, candidates);
   stats.potCol += static_cast<uint32_t>(candidates.size());
   SimObjectPtr<fxSceneObject2D> self(this);
   for (SimObjectPtr<fxSceneObject2D>& candidate : candidates)
   {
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
         if (!fxPhysics2D::processCollision(dt, record))
            continue;
         handleCollision(record, stats);
         if (!self || mPendingDelete || mScene != scene)
            break;
      }
      if (!self || mPendingDelete || mScene != scene)
         break;
   }
   candidates.clear();
   if (self && mCollisionCandidates.empty())
      mCollisionCandidates.swap(candidates);
}

bool fxSceneObject2D::mayRespond(bool physicsFlag)
{
   return physicsFlag && !getPhysics().getPhysicsSuppress() && !(mMountParent && std::fabs(mMountForce) < 1e-6f);
}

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
      CollisionRecord mirrored = record;
      std::swap(mirrored.sourceObject, mirrored.destinationObject);
      std::swap(mirrored.sourceBody, mirrored.destinationBody);
      std::swap(mirrored.sourceContacts, mirrored.destinationContacts);
      other->onCollision(mirrored);
      if (!self || !other)
         return;
   }
   record.sourceMayRespond = mayRespond(mCollisionPhysicsSend);
   record.destinationMayRespond = other->mayRespond(other->mCollisionPhysicsReceive);
   if (record.sourceMayRespond || record.destinationMayRespond)
      fxPhysics2D::resolveCollision(record, false);
}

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
   renderDebugOverlays((mScene ? mScene->getDebugMask() : 0) | mDebugMask);
}

// ---- state ----------------------------------------------------------------------------------

void fxSceneObject2D::setEnabled(bool enabled)
{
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
   mPhysics.setRotation(0.0f - degrees);
   updateSpatialData();
}

void fxSceneObject2D::setMountRotation(float degrees)
{
   mMountRotation = std::fmod(degrees, 360.0f);
   updateSpatialData();
}

void fxSceneObject2D::setFlip(bool flipX, bool flipY)
{
   mFlipX = flipX;
   mFlipY = flipY;
   updateSpatialData();
}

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

   mLinkRotation = Matrix2F::rotation(getRotation() - mMountRotation);
   for (LinkPoint& link : mLinkPoints)
   {
      Point2F local((mFlipX ? -link.local.x : link.local.x) * half.x, (mFlipY ? -link.local.y : link.local.y) * half.y);
      link.world = position + mLinkRotation.apply(local);
   }
   if (mScene && mEnabled)
      mScene->getContainer().updateObject(this);
}

Point2F fxSceneObject2D::getLocalPoint(const Point2F& world) const
{
   Point2F local = mPhysics.getRotationMatrix().applyInverse(world - mPhysics.getPosition());
   const Point2F half = mPhysics.getHalfSize();
   return {local.x / half.x, local.y / half.y};
}

// ---- link points and mounting ------------------------------------------------------------

int32_t fxSceneObject2D::addLinkPoint(const Point2F& local)
{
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

const fxSceneObject2D::LinkPoint* fxSceneObject2D::getLinkPoint(int32_t index) const
{
   if (index < 0 || static_cast<size_t>(index) >= mLinkPoints.size())
      return nullptr;
   return &mLinkPoints[static_cast<size_t>(index)];
}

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
         if (--mMountedChildren[i].count == 0)
            mMountedChildren.erase(mMountedChildren.begin() + static_cast<std::ptrdiff_t>(i));
         return;
      }
}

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
   for (fxSceneObject2D* walk = parent; walk; walk = walk->mMountParent)
      if (walk == this)
      {
         Con::error("fxSceneObject2D::mount - Cannot mount to object that's mounted to me! ('%s')",
                    objectText(parent).c_str());
         return -1;
      }

   // A step visits a parent before its children.
   fxSceneGraph2D* scene = mScene;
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
   mMountNode = parent->addLinkPoint(offset);
   parent->addMountedChild(this);
   if (sendToMount)
      mPhysics.setPosition(parent->mLinkPoints[static_cast<size_t>(mMountNode)].world);
   parent->updateSpatialData();
   updateSpatialData();
   return mMountNode;
}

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
   const float half = kMaxWorldLimitExtent * 0.5f;
   const float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
   std::array<fxPhysics2D, 4>& walls = *mWalls;
   walls[0].setPosition({minX - half, midY});
   walls[1].setPosition({maxX + half, midY});
   walls[2].setPosition({midX, minY - half});
   walls[3].setPosition({midX, maxY + half});
   return true;
}

void fxSceneObject2D::checkWorldLimits(float dt)
{
   static const char* const kSides[4] = {"left", "right", "top", "bottom"};
   SimObjectPtr<fxSceneObject2D> self(this);
   for (uint32_t side = 0; side < 4; ++side)
   {
      // A handler may have turned the limit off (dropping the walls).
      const int32_t mode = mWorldLimitMode;
      if (mode == Scene2D::LimitOff || !mWalls)
         return;
      CollisionRecord record;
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
   if (debugMask & fxSceneGraph2D::DebugBoxes)
   {
      Scene2D::drawDebugLineLoop(mWorldCorners, kCyan);
      Scene2D::drawDebugRect(mWorldBox, kCyan);
   }
   if (debugMask & fxSceneGraph2D::DebugLinkPoints)
   {
      const Point2F size = mPhysics.getSize();
      float half = std::min(0.2f * size.x, 0.2f * size.y);
      for (const LinkPoint& link : mLinkPoints)
         Scene2D::drawDebugCross(link.world, half, kYellow);
   }
   if ((debugMask & fxSceneGraph2D::DebugMounts) && mMountParent)
   {
      if (const LinkPoint* node = mMountParent->getLinkPoint(mMountNode))
      {
         Scene2D::drawDebugLine(mPhysics.getPosition(), node->world, kRed);
         Scene2D::drawDebugLine(mMountParent->getPosition(), node->world, kMagenta);
      }
   }
   if ((debugMask & fxSceneGraph2D::DebugWorldLimits) && mWorldLimitMode != Scene2D::LimitOff)
      Scene2D::drawDebugRect(RectF(mWorldLimitMin, mWorldLimitMax - mWorldLimitMin), kWhite);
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
float argFloat(const char* text) { return static_cast<float>(StrConvert::toFloat(text)); }
bool argBool(const char* text) { return StrConvert::toBool(text); }
int32_t argInt(const char* text) { return StrConvert::toInt(text); }

const char* formatResult(const char* fmt, auto... values)
{
   char* buffer = Con::returnBuffer(256);
   StrConvert::format(buffer, 256, fmt, values...);
   return buffer;
}

/// Scene-object method prefix for the messages of one setter.
#define SO_MESSAGE(method, text) "fxSceneObject2D::" method " - " text
} // namespace

ConsoleMethod(fxSceneObject2D, addToScene, void, 3, 3, "(scene) Adds the object to a scene graph.")
{
   auto* scene = dynamic_cast<fxSceneGraph2D*>(Sim::lookupObject(argv[2]));
   if (!scene)
   {
      Con::error("fxSceneObject2D::addToScene - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   scene->addToScene(object);
}

ConsoleMethod(fxSceneObject2D, removeFromScene, void, 2, 2, "() Takes the object out of its scene.")
{
   if (!object->getSceneGraph())
   {
      Con::error("fxSceneObject2D::removeFromScene - Object is not in Scene! (%s)", argv[1]);
      return;
   }
   object->getSceneGraph()->removeFromScene(object);
}

ConsoleMethod(fxSceneObject2D, safeDelete, void, 2, 2, "() Deletes the object at the start of its scene's next frame.")
{
   object->safeDelete();
}

ConsoleMethod(fxSceneObject2D, setEnabled, void, 3, 3, "(flag)") { object->setEnabled(argBool(argv[2])); }
ConsoleMethod(fxSceneObject2D, getEnabled, bool, 2, 2, "()") { return object->isEnabled(); }
ConsoleMethod(fxSceneObject2D, setVisible, void, 3, 3, "(flag)") { object->setVisible(argBool(argv[2])); }
ConsoleMethod(fxSceneObject2D, getVisible, bool, 2, 2, "()") { return object->isVisible(); }
ConsoleMethod(fxSceneObject2D, getIsChild, bool, 2, 2, "() Whether another object owns this one.") { return object->isChild(); }

ConsoleMethod(fxSceneObject2D, setPosition, void, 3, 3, "(\"x y\")")
{
   Point2F position;
   if (Scene2D::readPoint(argv[2], position, SO_MESSAGE("setPosition", "Invalid number of parameters!")))
      object->setPosition(position);
}
ConsoleMethod(fxSceneObject2D, setPositionX, void, 3, 3, "(x)")
{
   object->setPosition({argFloat(argv[2]), object->getPosition().y});
}
ConsoleMethod(fxSceneObject2D, setPositionY, void, 3, 3, "(y)")
{
   object->setPosition({object->getPosition().x, argFloat(argv[2])});
}
ConsoleMethod(fxSceneObject2D, getPosition, const char*, 2, 2, "()") { return Scene2D::pointResult(object->getPosition()); }
ConsoleMethod(fxSceneObject2D, getPositionX, double, 2, 2, "()") { return object->getPosition().x; }
ConsoleMethod(fxSceneObject2D, getPositionY, double, 2, 2, "()") { return object->getPosition().y; }

ConsoleMethod(fxSceneObject2D, setSize, void, 3, 3, "(\"width [height]\") One number sets both.")
{
   float values[2] = {0.0f, 0.0f};
   int words = Scene2D::readFloats(argv[2], values);
   if (words < 1 || words > 2)
   {
      Con::error(SO_MESSAGE("setSize", "Invalid number of parameters!"));
      return;
   }
   object->setSize({values[0], words == 1 ? values[0] : values[1]});
}

namespace
{
void setSizeX(fxSceneObject2D* object, const char* text) { object->setSize({argFloat(text), object->getSize().y}); }
void setSizeY(fxSceneObject2D* object, const char* text) { object->setSize({object->getSize().x, argFloat(text)}); }
} // namespace

ConsoleMethod(fxSceneObject2D, setSizeX, void, 3, 3, "(width)") { setSizeX(object, argv[2]); }
ConsoleMethod(fxSceneObject2D, setWidth, void, 3, 3, "(width)") { setSizeX(object, argv[2]); }
ConsoleMethod(fxSceneObject2D, setSizeY, void, 3, 3, "(height)") { setSizeY(object, argv[2]); }
ConsoleMethod(fxSceneObject2D, setHeight, void, 3, 3, "(height)") { setSizeY(object, argv[2]); }
ConsoleMethod(fxSceneObject2D, getSize, const char*, 2, 2, "()") { return Scene2D::pointResult(object->getSize()); }
ConsoleMethod(fxSceneObject2D, getSizeX, double, 2, 2, "()") { return object->getSize().x; }
ConsoleMethod(fxSceneObject2D, getWidth, double, 2, 2, "()") { return object->getSize().x; }
ConsoleMethod(fxSceneObject2D, getSizeY, double, 2, 2, "()") { return object->getSize().y; }
ConsoleMethod(fxSceneObject2D, getHeight, double, 2, 2, "()") { return object->getSize().y; }

ConsoleMethod(fxSceneObject2D, setRotation, void, 3, 3, "(degrees) Clockwise from up, stored as given.")
{
   object->setRotation(argFloat(argv[2]));
}
ConsoleMethod(fxSceneObject2D, getRotation, double, 2, 2, "()") { return object->getRotation(); }
ConsoleMethod(fxSceneObject2D, setMountRotation, void, 3, 3, "(degrees)") { object->setMountRotation(argFloat(argv[2])); }
ConsoleMethod(fxSceneObject2D, getMountRotation, double, 2, 2, "()") { return object->getMountRotation(); }
ConsoleMethod(fxSceneObject2D, setAutoRotation, void, 3, 3, "(degreesPerSecond)")
{
   object->getPhysics().setAutoRotation(argFloat(argv[2]));
}
ConsoleMethod(fxSceneObject2D, getAutoRotation, double, 2, 2, "()") { return object->getPhysics().getAutoRotation(); }
ConsoleMethod(fxSceneObject2D, setAutoMountRotation, void, 3, 3, "(degreesPerSecond)")
{
   object->setAutoMountRotation(argFloat(argv[2]));
}
ConsoleMethod(fxSceneObject2D, getAutoMountRotation, double, 2, 2, "()") { return object->getAutoMountRotation(); }

ConsoleMethod(fxSceneObject2D, setFlip, void, 4, 4, "(flipX, flipY)") { object->setFlip(argBool(argv[2]), argBool(argv[3])); }
ConsoleMethod(fxSceneObject2D, getFlip, const char*, 2, 2, "() \"flipX flipY\"")
{
   return formatResult("%d %d", object->getFlipX() ? 1 : 0, object->getFlipY() ? 1 : 0);
}

ConsoleMethod(fxSceneObject2D, setLayer, void, 3, 3, "(0-31)") { object->setLayer(argInt(argv[2])); }
ConsoleMethod(fxSceneObject2D, getLayer, int32_t, 2, 2, "()") { return static_cast<int32_t>(object->getLayer()); }
ConsoleMethod(fxSceneObject2D, setGroup, void, 3, 3, "(0-31)") { object->setGroup(argInt(argv[2])); }
ConsoleMethod(fxSceneObject2D, getGroup, int32_t, 2, 2, "()") { return static_cast<int32_t>(object->getGroup()); }

ConsoleMethod(fxSceneObject2D, setLayerOrder, void, 3, 3, "(key) The object's place within its layer.")
{
   if (!object->getSceneGraph())
   {
      Con::error(SO_MESSAGE("setLayerOrder", "Couldn't find/Invalid object '%s'."), argv[1]);
      return;
   }
   object->setLayerOrder(argInt(argv[2]));
}
ConsoleMethod(fxSceneObject2D, getLayerOrder, int32_t, 2, 2, "() The layer order key, -1 outside a scene.")
{
   if (!object->getSceneGraph())
   {
      Con::error(SO_MESSAGE("setLayerOrder", "Couldn't find/Invalid object '%s'."), argv[1]);
      return -1;
   }
   return object->getLayerOrder();
}

ConsoleMethod(fxSceneObject2D, setLifetime, void, 3, 3, "(seconds) 0 lives for ever.") { object->setLifetime(argFloat(argv[2])); }
ConsoleMethod(fxSceneObject2D, getLifetime, double, 2, 2, "()") { return object->getLifetime(); }

ConsoleMethod(fxSceneObject2D, setWorldLimit, void, 3, 5, "(mode, [\"minX minY maxX maxY\"], [callback])")
{
   float area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   bool hasArea = argc > 3;
   if (hasArea && Scene2D::readFloats(argv[3], area) != 4)
   {
      Con::error(SO_MESSAGE("setWorldLimit", "Invalid number of parameters!"));
      return;
   }
   int32_t mode = Scene2D::enumValue(Scene2D::worldLimitModeTable, argv[2]);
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
   object->setWorldLimit(mode, area, argc > 4 && argBool(argv[4]));
}
ConsoleMethod(fxSceneObject2D, getWorldLimit, const char*, 2, 2, "() \"mode minX minY maxX maxY callback\"")
{
   return formatResult("%s %f %f %f %f %s", Scene2D::enumLabel(Scene2D::worldLimitModeTable, object->getWorldLimitMode()),
                       object->getWorldLimitMin().x, object->getWorldLimitMin().y, object->getWorldLimitMax().x,
                       object->getWorldLimitMax().y, object->getWorldLimitCallback() ? "true" : "false");
}

ConsoleMethod(fxSceneObject2D, setBlending, void, 3, 5, "(flag, [srcFactor], [dstFactor])")
{
   int32_t src = 770, dst = 771;
   if (argc > 3 && (src = Scene2D::enumValue(Scene2D::srcBlendFactorTable, argv[3])) < 0)
   {
      Con::error("fxSceneObject2D::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", argv[3]);
      src = 770;
   }
   if (argc > 4 && (dst = Scene2D::enumValue(Scene2D::dstBlendFactorTable, argv[4])) < 0)
   {
      Con::error("fxSceneObject2D::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
                 argv[4]);
      dst = 771;
   }
   object->setBlending(argBool(argv[2]), src, dst);
}
ConsoleMethod(fxSceneObject2D, getBlending, const char*, 2, 2, "() \"flag srcFactor dstFactor\"")
{
   return formatResult("%d %s %s", object->getBlending() ? 1 : 0,
                       Scene2D::enumLabel(Scene2D::srcBlendFactorTable, object->getSrcBlendFactor()),
                       Scene2D::enumLabel(Scene2D::dstBlendFactorTable, object->getDstBlendFactor()));
}

ConsoleMethod(fxSceneObject2D, setBlendColour, void, 3, 3, "(\"r g b [a]\") Components 0-255.")
{
   if (Scene2D::wordCount(argv[2]) < 3)
   {
      Con::error("fxSceneGraph2D::setBlendColour - Invalid Number of Elements! (%s)", argv[2]);
      return;
   }
   int32_t c[4] = {0, 0, 0, 255};
   Math::scanInts(argv[2], c);
   auto channel = [](int32_t v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
   object->setBlendColour(ColorF{channel(c[0]), channel(c[1]), channel(c[2]), channel(c[3])});
}
ConsoleMethod(fxSceneObject2D, getBlendColour, const char*, 2, 2, "() \"r g b a\"")
{
   const ColorF& c = object->getBlendColour();
   auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
   return formatResult("%d %d %d %d", channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha));
}

ConsoleMethod(fxSceneObject2D, setDebugOn, void, 3, 3, "(mask)")
{
   object->setDebugMask(object->getDebugMask() | static_cast<uint32_t>(argInt(argv[2])));
}
ConsoleMethod(fxSceneObject2D, setDebugOff, void, 3, 3, "(mask)")
{
   object->setDebugMask(object->getDebugMask() & ~static_cast<uint32_t>(argInt(argv[2])));
}

ConsoleMethod(fxSceneObject2D, getIsPointInObject, bool, 3, 3, "(\"x y\")")
{
   Point2F point;
   if (!Scene2D::readPoint(argv[2], point, SO_MESSAGE("getIsPointInObject", "Invalid number of parameters!")))
      return false;
   return object->isPointInObject(point);
}

ConsoleMethod(fxSceneObject2D, getLocalPoint, const char*, 3, 3, "(\"x y\") A world point in object space.")
{
   Point2F point;
   if (!Scene2D::readPoint(argv[2], point, SO_MESSAGE("getLocalPoint", "Invalid number of parameters!")))
      return "";
   return Scene2D::pointResult(object->getLocalPoint(point));
}

ConsoleMethod(fxSceneObject2D, addLinkPoint, int32_t, 3, 3, "(\"x y\") Index of the link point at local (x, y).")
{
   Point2F point;
   if (!Scene2D::readPoint(argv[2], point, SO_MESSAGE("addLinkPoint", "Invalid number of parameters!")))
      return -1;
   return object->addLinkPoint(point);
}
ConsoleMethod(fxSceneObject2D, getLinkPoint, const char*, 3, 3, "(index) The link point's world position.")
{
   const fxSceneObject2D::LinkPoint* link = object->getLinkPoint(argInt(argv[2]));
   if (!link)
   {
      Con::error("fxSceneObject2D::getMountNode - Invalid Mount Node (%d)!", argInt(argv[2]));
      return Scene2D::pointResult(0.0f, 0.0f);
   }
   return Scene2D::pointResult(link->world);
}
ConsoleMethod(fxSceneObject2D, getLinkCount, int32_t, 2, 2, "()") { return static_cast<int32_t>(object->getLinkCount()); }

ConsoleMethod(fxSceneObject2D, mount, int32_t, 3, 9,
              "(object, [\"x y\"], [force], [trackRotation], [sendToMount], [ownedByMount], [inheritAttributes])")
{
   auto* parent = dynamic_cast<fxSceneObject2D*>(Sim::lookupObject(argv[2]));
   if (!parent)
   {
      Con::error("fxSceneObject2D::mount - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   Point2F offset;
   if (argc > 3 && !Scene2D::readPoint(argv[3], offset, "fxSceneObject2D::mount() - Invalid number of parameters!"))
      return -1;
   auto flag = [&](int index) { return argc > index ? argBool(argv[index]) : true; };
   return object->mount(parent, offset, argc > 4 ? argFloat(argv[4]) : 0.0f, flag(5), flag(6), flag(7), flag(8));
}
ConsoleMethod(fxSceneObject2D, dismount, void, 2, 2, "()") { object->dismount(); }
ConsoleMethod(fxSceneObject2D, getIsMounted, bool, 2, 2, "()") { return object->isMounted(); }

ConsoleMethod(fxSceneObject2D, setCollisionActive, void, 4, 4, "(send, receive)")
{
   object->setCollisionActive(argBool(argv[2]), argBool(argv[3]));
}
ConsoleMethod(fxSceneObject2D, getCollisionActive, const char*, 2, 2, "() \"send receive\", off while suppressed")
{
   bool suppressed = object->getCollisionSuppress();
   return formatResult("%d %d", object->getCollisionActiveSend() && !suppressed ? 1 : 0,
                       object->getCollisionActiveReceive() && !suppressed ? 1 : 0);
}
ConsoleMethod(fxSceneObject2D, setCollisionPhysics, void, 4, 4, "(send, receive)")
{
   object->setCollisionPhysics(argBool(argv[2]), argBool(argv[3]));
}
ConsoleMethod(fxSceneObject2D, getCollisionPhysics, const char*, 2, 2, "() \"send receive\", off while immovable")
{
   bool immovable = object->getPhysics().isStatic();
   return formatResult("%d %d", object->getCollisionPhysicsSend() && !immovable ? 1 : 0,
                       object->getCollisionPhysicsReceive() && !immovable ? 1 : 0);
}
ConsoleMethod(fxSceneObject2D, setCollisionMasks, void, 3, 4, "(groupMask, [layerMask]) The layer mask stays when omitted.")
{
   uint32_t layerMask = argc > 3 ? static_cast<uint32_t>(argInt(argv[3])) : object->getCollisionLayerMask();
   object->setCollisionMasks(static_cast<uint32_t>(argInt(argv[2])), layerMask);
}
ConsoleMethod(fxSceneObject2D, getCollisionMasks, const char*, 2, 2, "() \"groupMask layerMask\"")
{
   return formatResult("%d %d", static_cast<int32_t>(object->getCollisionGroupMask()),
                       static_cast<int32_t>(object->getCollisionLayerMask()));
}
ConsoleMethod(fxSceneObject2D, setCollisionCallback, void, 3, 3, "(flag)") { object->setCollisionCallback(argBool(argv[2])); }
ConsoleMethod(fxSceneObject2D, getCollisionCallback, bool, 2, 2, "()") { return object->getCollisionCallback(); }
ConsoleMethod(fxSceneObject2D, setCollisionSuppress, void, 3, 3, "(flag)") { object->setCollisionSuppress(argBool(argv[2])); }
ConsoleMethod(fxSceneObject2D, getCollisionSuppress, bool, 2, 2, "()") { return object->getCollisionSuppress(); }

ConsoleMethod(fxSceneObject2D, setCollisionScale, void, 3, 3, "(\"sx [sy]\") One number sets both.")
{
   float values[2] = {0.0f, 0.0f};
   int words = Scene2D::readFloats(argv[2], values);
   if (words < 1)
   {
      Con::error(SO_MESSAGE("setCollisionScale", "Invalid number of parameters!"));
      return;
   }
   object->setCollisionScale({values[0], words == 1 ? values[0] : values[1]});
}
ConsoleMethod(fxSceneObject2D, getCollisionScale, const char*, 2, 2, "()")
{
   return Scene2D::pointResult(object->getPhysics().getCollisionScale());
}

ConsoleMethod(fxSceneObject2D, setCollisionPolyPrimitive, void, 3, 3, "(pointCount)")
{
   object->getPhysics().setCollisionPolyPrimitive(argInt(argv[2]));
}
ConsoleMethod(fxSceneObject2D, setCollisionPolyCustom, void, 4, 4, "(pointCount, \"x y x y ...\")")
{
   object->getPhysics().setCollisionPolyCustom(argInt(argv[2]), argv[3]);
}
ConsoleMethod(fxSceneObject2D, getCollisionPolyCount, int32_t, 2, 2, "()")
{
   return static_cast<int32_t>(object->getPhysics().getPolygonCount());
}

ConsoleMethod(fxSceneObject2D, setCollisionMaterial, void, 3, 3, "(datablock) Copies a collision material into the body.")
{
   auto* material = dynamic_cast<fxCollisionMaterialDatablock2D*>(Sim::lookupObject(argv[2]));
   if (!material || !material->getIsValid())
   {
      Con::error("fxSceneObject2D::setCollisionMaterial - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   material->applyTo(object->getPhysics());
}

ConsoleMethod(fxSceneObject2D, castCollision, const char*, 3, 3, "(time) \"id time x y normalX normalY\" or \"\".")
{
   CollisionRecord record;
   float time = argFloat(argv[2]);
   if (!object->castCollision(time, record) || !record.destinationObject)
      return "";
   Point2F position = object->getPosition();
   if (record.time > 0.0f)
      position += object->getPhysics().getLinearVelocity() * record.time;
   return formatResult("%u %f %f %f %f %f", record.destinationObject->getId(), record.time, position.x, position.y,
                       record.normal.x, record.normal.y);
}

namespace
{
void impulse(fxSceneObject2D* object, Point2F force, bool gravitic)
{
   fxPhysics2D& body = object->getPhysics();
   if (gravitic)
      force *= body.getMass();
   body.applyImpulse(force);
}
} // namespace

ConsoleMethod(fxSceneObject2D, setImpulseForce, void, 3, 4, "(\"x y\", [gravitic]) A one-off push, applied at the next step.")
{
   Point2F force;
   if (Scene2D::readPoint(argv[2], force, SO_MESSAGE("setImpulseForce", "Invalid number of parameters!")))
      impulse(object, force, argc > 3 && argBool(argv[3]));
}
ConsoleMethod(fxSceneObject2D, setImpulseForcePolar, void, 4, 5, "(angle, magnitude, [gravitic])")
{
   impulse(object, Scene2D::polarVector(argFloat(argv[2]), argFloat(argv[3])), argc > 4 && argBool(argv[4]));
}
ConsoleMethod(fxSceneObject2D, setConstantForce, void, 3, 4, "(\"x y\", [gravitic]) A force applied at every step.")
{
   Point2F force;
   if (Scene2D::readPoint(argv[2], force, SO_MESSAGE("setConstantForce", "Invalid number of parameters!")))
      object->getPhysics().setConstantForce(force, argc > 3 && argBool(argv[3]));
}
ConsoleMethod(fxSceneObject2D, setConstantForcePolar, void, 4, 5, "(angle, magnitude, [gravitic])")
{
   object->getPhysics().setConstantForce(Scene2D::polarVector(argFloat(argv[2]), argFloat(argv[3])),
                                         argc > 4 && argBool(argv[4]));
}
ConsoleMethod(fxSceneObject2D, getConstantForce, const char*, 2, 2, "()")
{
   return Scene2D::pointResult(object->getPhysics().getConstantForce());
}
ConsoleMethod(fxSceneObject2D, setForceScale, void, 3, 3, "(scale)") { object->getPhysics().setForceScale(argFloat(argv[2])); }
ConsoleMethod(fxSceneObject2D, getForceScale, double, 2, 2, "()") { return object->getPhysics().getForceScale(); }

ConsoleMethod(fxSceneObject2D, setLinearVelocity, void, 3, 3, "(\"x y\")")
{
   Point2F velocity;
   if (Scene2D::readPoint(argv[2], velocity, SO_MESSAGE("setLinearVelocity", "Invalid number of parameters!")))
      object->getPhysics().setLinearVelocity(velocity);
}
ConsoleMethod(fxSceneObject2D, setLinearVelocityX, void, 3, 3, "(x)")
{
   fxPhysics2D& body = object->getPhysics();
   body.setLinearVelocity({argFloat(argv[2]), body.getLinearVelocity().y});
}
ConsoleMethod(fxSceneObject2D, setLinearVelocityY, void, 3, 3, "(y)")
{
   fxPhysics2D& body = object->getPhysics();
   body.setLinearVelocity({body.getLinearVelocity().x, argFloat(argv[2])});
}
ConsoleMethod(fxSceneObject2D, getLinearVelocity, const char*, 2, 2, "()")
{
   return Scene2D::pointResult(object->getPhysics().getLinearVelocity());
}
ConsoleMethod(fxSceneObject2D, getLinearVelocityX, double, 2, 2, "()") { return object->getPhysics().getLinearVelocity().x; }
ConsoleMethod(fxSceneObject2D, getLinearVelocityY, double, 2, 2, "()") { return object->getPhysics().getLinearVelocity().y; }
ConsoleMethod(fxSceneObject2D, setLinearVelocityPolar, void, 4, 4, "(angle, speed)")
{
   object->getPhysics().setLinearVelocity(Scene2D::polarVector(argFloat(argv[2]), argFloat(argv[3]), true));
}
ConsoleMethod(fxSceneObject2D, getLinearVelocityPolar, const char*, 2, 2, "() \"angle speed\"")
{
   const Point2F& v = object->getPhysics().getLinearVelocity();
   return Scene2D::pointResult(Scene2D::headingOf(v), v.len());
}

ConsoleMethod(fxSceneObject2D, setAngularVelocity, void, 3, 3, "(degreesPerSecond) Clockwise positive.")
{
   object->getPhysics().setAngularVelocity(0.0f - argFloat(argv[2]));
}
ConsoleMethod(fxSceneObject2D, getAngularVelocity, double, 2, 2, "()") { return 0.0f - object->getPhysics().getAngularVelocity(); }
ConsoleMethod(fxSceneObject2D, setMinLinearVelocity, void, 3, 3, "(speed)") { object->getPhysics().setMinLinearVelocity(argFloat(argv[2])); }
ConsoleMethod(fxSceneObject2D, setMaxLinearVelocity, void, 3, 3, "(speed)") { object->getPhysics().setMaxLinearVelocity(argFloat(argv[2])); }
ConsoleMethod(fxSceneObject2D, setMinAngularVelocity, void, 3, 3, "(speed)") { object->getPhysics().setMinAngularVelocity(argFloat(argv[2])); }
ConsoleMethod(fxSceneObject2D, setMaxAngularVelocity, void, 3, 3, "(speed)") { object->getPhysics().setMaxAngularVelocity(argFloat(argv[2])); }
ConsoleMethod(fxSceneObject2D, getMinLinearVelocity, double, 2, 2, "()") { return object->getPhysics().getMinLinearVelocity(); }
ConsoleMethod(fxSceneObject2D, getMaxLinearVelocity, double, 2, 2, "()") { return object->getPhysics().getMaxLinearVelocity(); }
ConsoleMethod(fxSceneObject2D, getMinAngularVelocity, double, 2, 2, "()") { return object->getPhysics().getMinAngularVelocity(); }
ConsoleMethod(fxSceneObject2D, getMaxAngularVelocity, double, 2, 2, "()") { return object->getPhysics().getMaxAngularVelocity(); }

ConsoleMethod(fxSceneObject2D, setAtRest, void, 2, 2, "() Stops all motion.") { object->getPhysics().setAtRest(); }
ConsoleMethod(fxSceneObject2D, getAtRest, bool, 2, 2, "()") { return object->getPhysics().getAtRest(); }
ConsoleMethod(fxSceneObject2D, setImmovable, void, 2, 2, "() Density 0: the body never moves.") { object->getPhysics().setDensity(0.0f); }
ConsoleMethod(fxSceneObject2D, setPhysicsSuppress, void, 3, 3, "(flag)") { object->getPhysics().setPhysicsSuppress(argBool(argv[2])); }
ConsoleMethod(fxSceneObject2D, getPhysicsSuppress, bool, 2, 2, "()") { return object->getPhysics().getPhysicsSuppress(); }

ConsoleMethod(fxSceneObject2D, setFriction, void, 3, 3, "(friction) 0 or more.")
{
   float value = argFloat(argv[2]);
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setDynamicFriction() - Cannot have negative friction! (%f)", value);
   else
      object->getPhysics().setFriction(value);
}
ConsoleMethod(fxSceneObject2D, setRestitution, void, 3, 3, "(restitution) 0 to 1.")
{
   float value = argFloat(argv[2]);
   if (value < 0.0f || value > 1.0f)
      Con::error("fxSceneObject2D::setRestitution() - Restitution must be in the range (0->1)! (%f)", value);
   else
      object->getPhysics().setRestitution(value);
}
ConsoleMethod(fxSceneObject2D, setRelaxation, void, 3, 3, "(relaxation) 0 or more.")
{
   float value = argFloat(argv[2]);
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setRelaxation() - Invalid relaxation! (%f)", value);
   else
      object->getPhysics().setRelaxation(value);
}
ConsoleMethod(fxSceneObject2D, setDensity, void, 3, 3, "(density) 0 or more.")
{
   float value = argFloat(argv[2]);
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setDensity() - Cannot have negative density! (%f)", value);
   else
      object->getPhysics().setDensity(value);
}
ConsoleMethod(fxSceneObject2D, setDamping, void, 3, 3, "(damping) 0 or more.")
{
   float value = argFloat(argv[2]);
   if (value < 0.0f)
      Con::error("fxSceneObject2D::setDamping - Invalid Damping! (%f)", value);
   else
      object->getPhysics().setDamping(value);
}
ConsoleMethod(fxSceneObject2D, getFriction, double, 2, 2, "()") { return object->getPhysics().getFriction(); }
ConsoleMethod(fxSceneObject2D, getRestitution, double, 2, 2, "()") { return object->getPhysics().getRestitution(); }
ConsoleMethod(fxSceneObject2D, getRelaxation, double, 2, 2, "()") { return object->getPhysics().getRelaxation(); }
ConsoleMethod(fxSceneObject2D, getDensity, double, 2, 2, "()") { return object->getPhysics().getDensity(); }
ConsoleMethod(fxSceneObject2D, getDamping, double, 2, 2, "()") { return object->getPhysics().getDamping(); }
