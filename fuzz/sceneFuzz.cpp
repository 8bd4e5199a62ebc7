// Scene graphs driven by bytes: each byte picks an operation (create, add,
// remove, delete, safe delete, mount, enable, setters with arbitrary floats,
// initialise, step, collision switches, world limits, picks, castCollision
// and what the script collision handlers do) and the bytes after it its
// arguments. The handlers delete, mount, remove or disable either side or
// the scene, pick and cast while the collision pass runs. After every step
// the list count must match a walk of the list, and an area query over each
// enabled member's box must find that member; picks return only enabled
// members that are not pending deletion, lines nearest first.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simManager.h"
#include "console/simObjectPtr.h"
#include "fuzzSupport.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSceneObject2D.h"

namespace
{
// Hands out input bytes in order and returns 0 once they run out. more() ends the operation loop
// when no bytes remain.
class Reader
{
public:
   Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
   bool more() const { return mPosition < mSize; }
   uint8_t byte() { return mPosition < mSize ? mData[mPosition++] : 0; }
   float number()
   {
      // The four bytes are copied straight into a float in host byte order, so any bit pattern,
      // NaN and infinity included, can come out.
      uint8_t bytes[4] = {byte(), byte(), byte(), byte()};
      float value;
      std::memcpy(&value, bytes, sizeof(value));
      return value;
   }
   /// A small, mostly sensible value; the top bit picks raw bits instead.
   float value()
   {
      uint8_t kind = byte();
      if (kind & 0x80)
         return number();
      // A kind byte below 0x80 is doubled into an int8_t and halved, which gives whole numbers
      // from -64 to 63. For example, 5 gives 5.0 and 0x7F gives 254, which wraps to -2 and gives
      // -1.0.
      return static_cast<float>(static_cast<int8_t>(kind << 1)) * 0.5f;
   }

private:
   const uint8_t* mData;
   size_t mSize;
   size_t mPosition = 0;
};

constexpr size_t kObjects = 12;
constexpr size_t kScenes = 3;

// Each slot may be empty. object() and scene() consume one byte, reduce it modulo the slot count
// and can return null, which every operation checks.
struct World
{
   SimObjectPtr<fxSceneObject2D> objects[kObjects];
   SimObjectPtr<fxSceneGraph2D> scenes[kScenes];

   fxSceneObject2D* object(Reader& in) { return objects[in.byte() % kObjects].get(); }
   fxSceneGraph2D* scene(Reader& in) { return scenes[in.byte() % kScenes].get(); }
};

// Walks the scene's linked list from its head while objects still name this scene, compares that
// count with the scene's own count, then checks that each queryable member is found by an area
// query over its box.
void checkScene(fxSceneGraph2D* scene)
{
   uint32_t walked = 0;
   for (fxSceneObject2D* o = scene->getObjectHead(); o && o->getSceneGraph() == scene; o = o->getNextLinked())
   {
      // A walk longer than the member list means the links loop or hold strangers. It is reported
      // here instead of being walked on without end.
      if (++walked > scene->getMembers().size())
         FuzzSupport::fail("the scene list walk runs past the scene's members");
   }
   if (walked != scene->getSceneObjectCount())
      FuzzSupport::fail("the scene's object count differs from its list walk");
   for (fxSceneObject2D* member : scene->getMembers())
   {
      const RectF& box = member->getWorldBox();
      // Far from the origin a tiny box has no width left in floats: nothing
      // can overlap it, not even itself.
      if (!member->isEnabled() || member->isPendingDelete() || !box.point.isFinite() || !box.extent.isFinite() ||
          !(box.right() > box.left()) || !(box.bottom() > box.top()))
         continue;
      struct Search
      {
         fxSceneObject2D* wanted;
         bool found;
      } search{member, false};
      // All-ones masks are passed so that no mask excludes the member. The capture-less lambda
      // becomes a plain callback, and the Search record travels through the user pointer.
      scene->getContainer().findObjectsInArea(box, ~0u, ~0u, true, false,
                                              [](fxSceneObject2D* o, void* user) {
                                                 auto* s = static_cast<Search*>(user);
                                                 s->found = s->found || o == s->wanted;
                                              },
                                              &search);
      if (!search.found)
         FuzzSupport::fail("an area query over an enabled member's box misses it");
   }
}
// Each picked object must belong to the scene, be enabled and not be pending deletion. With
// byHitTime, each lineHitTime must be at least the previous one. The first is compared against
// -1.0.
void checkPicks(fxSceneGraph2D* scene, const std::vector<fxSceneObject2D*>& picked, bool byHitTime)
{
   float lastTime = -1.0f;
   for (fxSceneObject2D* object : picked)
   {
      if (object->getSceneGraph() != scene || !object->isEnabled() || object->isPendingDelete())
         FuzzSupport::fail("a pick returned a disabled, pending or foreign object");
      float time = object->containerData().lineHitTime;
      if (byHitTime && time < lastTime)
         FuzzSupport::fail("a line pick is not nearest first");
      lastTime = time;
   }
}

// What the script handlers do is chosen by $fuzzSceneAction; $fuzzScene is
// the scene being stepped.
const char* const kHandlers = R"(
function fxSceneObject2D::onCollision(%this, %other, %sourceRef, %otherRef, %time, %normal, %count, %contacts)
{
   fuzzSceneAction(%this, %other);
}
function fxSceneObject2D::onWorldLimit(%this, %mode, %side)
{
   fuzzSceneAction(%this, %this);
}
function fuzzSceneAction(%this, %other)
{
   switch ($fuzzSceneAction)
   {
   case 1: %this.delete();
   case 2: %other.delete();
   case 3: %this.safeDelete(); %other.safeDelete();
   case 4: %this.mount(%other, "0.5 0.5", 1);
   case 5: if (isObject($fuzzScene)) $fuzzScene.delete();
   case 6: if (isObject($fuzzScene)) { $fuzzScene.pickRect("-1000 -1000", "1000 1000"); $fuzzScene.pickLine("-1e30 0", "1e30 0"); } %this.castCollision(0.1);
   case 7: if (isObject($fuzzScene)) $fuzzScene.removeFromScene(%other); %this.setEnabled(false);
   }
}
)";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   // The handlers' code goes with the console at exit, not as a leak.
   if (FuzzSupport::startObjects(true))
   {
      // The handlers are evaluated only when startObjects(true) reports true.
      Con::evalText(kHandlers);
   }
   // Reset on every run: with 0 the handlers' switch matches no case, so they do nothing until
   // operation 24 picks an action.
   Con::setIntVar("$fuzzSceneAction", 0);
   Reader in(data, size);
   World world;
   // A run is capped at 400 operations and also stops when the input runs out.
   for (int operations = 0; in.more() && operations < 400; ++operations)
   {
      // The byte modulo 25 selects one of the operations 0 to 24.
      switch (in.byte() % 25)
      {
      case 0:
      {
         // A slot is filled only when empty. If registration fails, the new object is deleted here
         // and the slot stays empty.
         auto& slot = world.objects[in.byte() % kObjects];
         if (!slot)
         {
            auto* created = new fxSceneObject2D;
            if (created->registerSelf())
               slot = created;
            else
               delete created;
         }
         break;
      }
      case 1:
      {
         auto& slot = world.scenes[in.byte() % kScenes];
         if (!slot)
         {
            auto* created = new fxSceneGraph2D;
            if (created->registerSelf())
               slot = created;
            else
               delete created;
         }
         break;
      }
      case 2:
         if (fxSceneGraph2D* scene = world.scene(in))
            if (fxSceneObject2D* o = world.object(in))
               scene->addToScene(o);
         break;
      case 3:
         if (fxSceneObject2D* o = world.object(in))
            if (o->getSceneGraph())
               o->getSceneGraph()->removeFromScene(o);
         break;
      case 4:
         if (fxSceneObject2D* o = world.object(in))
            o->deleteSelf();
         break;
      case 5:
         if (fxSceneObject2D* o = world.object(in))
            o->safeDelete();
         break;
      case 6:
      {
         // Child and parent may come from the same slot. All arguments are read before the null
         // check, so this operation consumes the same number of bytes whether or not the slots are
         // filled.
         fxSceneObject2D* child = world.object(in);
         fxSceneObject2D* parent = world.object(in);
         uint8_t flags = in.byte();
         Point2F offset(in.value(), in.value());
         float force = in.value();
         if (child && parent)
            child->mount(parent, offset, force, flags & 1, flags & 2, flags & 4, flags & 8);
         break;
      }
      case 7:
         if (fxSceneObject2D* o = world.object(in))
            o->setEnabled(in.byte() & 1);
         break;
      case 8:
         if (fxSceneObject2D* o = world.object(in))
            o->setPosition({in.value(), in.value()});
         break;
      case 9:
         if (fxSceneObject2D* o = world.object(in))
            o->setSize({in.value(), in.value()});
         break;
      case 10:
         if (fxSceneObject2D* o = world.object(in))
            o->setRotation(in.value());
         break;
      case 11:
         if (fxSceneObject2D* o = world.object(in))
         {
            o->getPhysics().setLinearVelocity({in.value(), in.value()});
            o->getPhysics().setAngularVelocity(in.value());
            o->getPhysics().setAutoRotation(in.value());
         }
         break;
      case 12:
         if (fxSceneObject2D* o = world.object(in))
         {
            o->setLifetime(in.value());
            o->setFlip(in.byte() & 1, in.byte() & 1);
            o->setLayer(in.byte() % 40);
            o->setVisible(in.byte() & 1);
         }
         break;
      case 13:
         if (fxSceneGraph2D* scene = world.scene(in))
         {
            float binSize = in.value();
            // Subtracting 8 lets bin counts from -8 to 247 reach initialise. For example, byte 3
            // gives -5.
            int32_t binCount = static_cast<int32_t>(in.byte()) - 8;
            scene->initialise(binSize, binCount, in.byte() & 1, in.byte() & 1);
         }
         break;
      case 14:
      case 15:
         if (fxSceneGraph2D* scene = world.scene(in))
         {
            // Set before the step so that handler actions 5 to 7 act on the scene being stepped.
            Con::setIntVar("$fuzzScene", static_cast<int>(scene->getId()));
            scene->updateScene(in.value());
            // A handler may have deleted this scene during the step. The check runs only if a slot
            // still yields it afterwards.
            if (scene == world.scenes[0].get() || scene == world.scenes[1].get() || scene == world.scenes[2].get())
               checkScene(scene);
         }
         break;
      case 16:
         if (fxSceneObject2D* o = world.object(in))
            if (o->getSceneGraph())
               o->dismount();
         break;
      case 17:
         if (fxSceneGraph2D* scene = world.scene(in))
            scene->deleteSelf();
         break;
      case 18:
         if (fxSceneGraph2D* scene = world.scene(in))
         {
            scene->setScenePhysicsTargetFPS(in.value());
            scene->setScenePhysicsLimitFPS(in.value());
            // The remainder of a signed value keeps its sign, so the count ranges from -7 to 7.
            // For example, 0xF3 becomes -13, which gives -5.
            scene->setScenePhysicsMaxIterations(static_cast<int8_t>(in.byte()) % 8);
            scene->setScenePhysicsFPSActive(in.byte() & 1);
            scene->setConstantForce({in.value(), in.value()}, in.byte() & 1);
         }
         break;
      case 19:
         if (fxSceneObject2D* o = world.object(in))
         {
            // The int8_t cast passes point counts from -128 to 127, zero included.
            o->getPhysics().setCollisionPolyPrimitive(static_cast<int8_t>(in.byte()));
            o->getPhysics().setDensity(in.value());
            o->getPhysics().setDamping(in.value());
            o->setMountRotation(in.value());
         }
         break;
      case 20:
         if (fxSceneObject2D* o = world.object(in))
         {
            uint8_t flags = in.byte();
            o->setCollisionActive(flags & 1, flags & 2);
            o->setCollisionPhysics(flags & 4, flags & 8);
            o->setCollisionCallback(flags & 16);
            o->setCollisionSuppress(flags & 32);
            // Bits 64 and 128 select all-ones masks. Otherwise each mask gets one bit chosen by a
            // further byte modulo 32, and that byte is read only for a side whose flag bit is
            // clear.
            o->setCollisionMasks((flags & 64) ? ~0u : 1u << (in.byte() % 32), (flags & 128) ? ~0u : 1u << (in.byte() % 32));
            o->setGroup(in.byte() % 32);
            o->getPhysics().setRestitution(in.value());
            o->getPhysics().setFriction(in.value());
         }
         break;
      case 21:
         if (fxSceneObject2D* o = world.object(in))
         {
            // Mode is 0 to 6. The four area values are read in order into the braced array.
            int32_t mode = in.byte() % 7;
            const float area[4] = {in.value(), in.value(), in.value(), in.value()};
            o->setWorldLimit(mode, area, in.byte() & 1);
         }
         break;
      case 22:
         if (fxSceneGraph2D* scene = world.scene(in))
         {
            // The low two bits choose point, rect, radius or line. Bit 8 selects all layers,
            // otherwise one layer from the next byte. Bit 16 includes invisible objects.
            uint8_t which = in.byte();
            Point2F a(in.value(), in.value());
            Point2F b(in.value(), in.value());
            uint32_t layerMask = (which & 8) ? ~0u : 1u << (in.byte() % 32);
            bool showInvisible = which & 16;
            switch (which % 4)
            {
            case 0:
               checkPicks(scene, scene->pickPoint(a, layerMask, ~0u, showInvisible), false);
               break;
            case 1:
               checkPicks(scene, scene->pickRect(a, b, layerMask, ~0u, showInvisible), false);
               break;
            case 2:
               // The radius pick runs only when both components of b are positive.
               if (b.x > 0.0f && b.y > 0.0f)
                  checkPicks(scene, scene->pickRadius(a, b, layerMask, ~0u, showInvisible), false);
               break;
            default:
               // Only line picks are checked for nearest-first order.
               checkPicks(scene, scene->pickLine(a, b, layerMask, ~0u, showInvisible), true);
               break;
            }
         }
         break;
      case 23:
         if (fxSceneObject2D* o = world.object(in))
         {
            // Each cast gets a fresh record, and its result is not checked. The point is to run
            // castCollision outside the collision handlers as well as inside them.
            CollisionRecord record;
            o->castCollision(in.value(), record);
         }
         break;
      case 24:
         // Actions 0 to 7 match the handler switch, where 0 does nothing.
         Con::setIntVar("$fuzzSceneAction", in.byte() % 8);
         break;
      }
   }
   // A final consistency check over each scene a slot still holds.
   for (auto& scene : world.scenes)
      if (scene)
         checkScene(scene);
   // Deletes what the slots still hold, objects before scenes.
   for (auto& o : world.objects)
      if (o)
         o->deleteSelf();
   for (auto& scene : world.scenes)
      if (scene)
         scene->deleteSelf();
   return 0;
}
