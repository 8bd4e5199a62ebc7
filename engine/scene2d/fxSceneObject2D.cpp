#include "scene2d/fxSceneObject2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/console.h"
#include "core/strConvert.h"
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
   declareField("config", TypeSimObjectPtr, Offset(mConfig, fxSceneObject2D));
   declareField("scenegraph", TypeSimObjectPtr, Offset(mSceneField, fxSceneObject2D));
}

bool fxSceneObject2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mPhysics.initialise(getId());
   mPhysics.setSize(mPhysics.getSize());
   for (fxPhysics2D& wall : mWalls)
   {
      wall.initialise(getId());
      wall.setDensity(0.0f);
      wall.setSize({kMaxWorldLimitExtent, kMaxWorldLimitExtent});
   }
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
   // Inside the convex collision polygon (edges count as inside).
   const fxPhysics2D& body = mPhysics;
   uint32_t n = body.getPolygonCount();
   if (n < 3)
      return false;
   Point2F local = body.getRotationMatrix().applyInverse(point - body.getPosition());
   bool anyPositive = false, anyNegative = false;
   for (uint32_t i = 0; i < n; ++i)
   {
      const Point2F& a = body.getWorldSizePoint(i);
      const Point2F& b = body.getWorldSizePoint((i + 1) % n);
      float side = (b - a).cross(local - a);
      anyPositive = anyPositive || side > 0.0f;
      anyNegative = anyNegative || side < 0.0f;
   }
   return !(anyPositive && anyNegative);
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
   Scene2D::callScript(this, {"onCollision", other, reference(record.sourceBody), reference(record.destinationBody),
                              time, normal, count, contacts});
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
   const float half = kMaxWorldLimitExtent * 0.5f;
   const float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
   mWalls[0].setPosition({minX - half, midY});
   mWalls[1].setPosition({maxX + half, midY});
   mWalls[2].setPosition({midX, minY - half});
   mWalls[3].setPosition({midX, maxY + half});
   return true;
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
