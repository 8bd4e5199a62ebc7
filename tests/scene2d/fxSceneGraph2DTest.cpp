/*
 * Exercises the 2D scene graph through its public calls: frame timing and physics steps, rate
 * checks, pausing, linking and deleting objects, mounting, draw order, the scene ticker and the
 * collision pass counters. The SceneGraph fixture builds registered scenes and objects and hangs
 * them on the root group. Each test drives time with updateScene, stepScene or the ticker, then
 * reads scene time, SceneDebugStats, the linked object list or object state. Most expected values
 * are worked out in the tables and comments beside them, so a change to stepping or ordering rules
 * shows up as a numeric mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/simObjectPtr.h"
#include "console/simFixture.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSceneObject2D.h"
#include "scene2d/fxSceneTicker.h"
#include "support/consoleCapture.h"

namespace
{
class SceneGraph : public SimFixture
{
protected:
   // A failed registration is only an EXPECT, so the test carries on with the scene. Hanging it on
   // the root group lets a test leave it there or end it early with deleteSelf, as the timing loop
   // does for each row.
   fxSceneGraph2D* makeScene()
   {
      auto* scene = new fxSceneGraph2D;
      EXPECT_TRUE(scene->registerSelf());
      Sim::getRootGroup()->addMember(scene); // deleted with the object system
      return scene;
   }
   // setEnabled runs before addToScene. The disabled-object test shows that an object added while
   // disabled joins the scene's container but not its linked list, and enabling it later does not
   // link it. A null scene gives a registered object that belongs to no scene.
   fxSceneObject2D* makeObject(fxSceneGraph2D* scene, bool enabled = true)
   {
      auto* object = new fxSceneObject2D;
      EXPECT_TRUE(object->registerSelf());
      Sim::getRootGroup()->addMember(object);
      object->setEnabled(enabled);
      if (scene)
      {
         EXPECT_TRUE(scene->addToScene(object));
      }
      return object;
   }
   // Collects the linked list in order from the head. It stops at a null link, on a return to the
   // head, at an object with no scene graph, or after 1000 entries, so a corrupted list cannot
   // hang the test.
   static std::vector<fxSceneObject2D*> walk(fxSceneGraph2D* scene)
   {
      std::vector<fxSceneObject2D*> order;
      for (fxSceneObject2D* o = scene->getObjectHead(); o && order.size() < 1000; o = o->getNextLinked())
      {
         // The non-empty check lets the head itself be recorded on the first pass; only a second
         // visit ends the walk.
         if (o == scene->getObjectHead() && !order.empty())
            break;
         if (!o->getSceneGraph())
            break; // the sentinel
         order.push_back(o);
      }
      return order;
   }
};
} // namespace

TEST_F(SceneGraph, FrameTimingBranches)
{
   // steps is checked against stats.phyItrCur and against how far the update sequence moved;
   // sceneTime doubles as the expected getLastStepTime.
   struct Case
   {
      bool fpsActive;
      float limit, target;
      int32_t iterations;
      float elapsed;
      uint32_t steps;
      float sceneTime, accumulator, overflow;
   } cases[] = {
      {false, 20.0f, 100.0f, 3, 0.5f, 3, 0.03f, 0.47f, 0.0f},     // long frame: fixed steps
      {false, 20.0f, 100.0f, 3, 0.02f, 1, 0.02f, 0.0f, 0.0f},     // short frame: one variable step
      {true, 20.0f, 100.0f, 3, 0.025f, 1, 0.01f, 0.015f, 0.0f},   // FPS-active: one fixed step
      {true, 20.0f, 100.0f, 3, 0.005f, 0, 0.0f, 0.005f, 0.0f},    // FPS-active, too short: none
      {false, 20.0f, 100.0f, 3, 1.5f, 3, 0.03f, 0.97f, 0.5f},     // over one second
      {false, 200.0f, 100.0f, 3, 0.006f, 1, 0.01f, 0.0f, 0.0f},   // limit above target: one step, not 2^32
      {false, 20.0f, 100.0f, 0, 0.5f, 1, 0.01f, 0.49f, 0.0f},     // no iterations allowed: still one
   };
   for (const Case& c : cases)
   {
      // A fresh scene per row keeps one row's carried and overflow time out of the next.
      fxSceneGraph2D* scene = makeScene();
      makeObject(scene);
      scene->setScenePhysicsFPSActive(c.fpsActive);
      ASSERT_TRUE(scene->setScenePhysicsLimitFPS(c.limit));
      ASSERT_TRUE(scene->setScenePhysicsTargetFPS(c.target));
      scene->setScenePhysicsMaxIterations(c.iterations);
      uint32_t sequence = scene->getUpdateSequence();
      scene->updateScene(c.elapsed);
      const SceneDebugStats& stats = scene->getDebugStats();
      EXPECT_EQ(stats.phyItrCur, c.steps) << c.elapsed;
      EXPECT_EQ(scene->getUpdateSequence() - sequence, c.steps) << c.elapsed;
      EXPECT_NEAR(scene->getSceneTime(), c.sceneTime, 1e-5f) << c.elapsed;
      EXPECT_NEAR(stats.phyUnfTim, c.accumulator, 1e-5f) << c.elapsed;
      EXPECT_NEAR(stats.phyOflTim, c.overflow, 1e-5f) << c.elapsed;
      EXPECT_NEAR(scene->getLastStepTime(), c.sceneTime, 1e-5f) << c.elapsed;
      scene->deleteSelf();
   }
}

// Zero, negative and NaN rates are each refused. They leave the defaults of 100 (target) and 20
// (limit) untouched and print exactly one console line apiece.
TEST_F(SceneGraph, RefusesRatesOfZeroOrLess)
{
   fxSceneGraph2D* scene = makeScene();
   ConsoleCapture capture;
   EXPECT_FALSE(scene->setScenePhysicsTargetFPS(0.0f));
   EXPECT_FALSE(scene->setScenePhysicsLimitFPS(-5.0f));
   EXPECT_FALSE(scene->setScenePhysicsTargetFPS(std::nanf("")));
   EXPECT_EQ(scene->getScenePhysicsTargetFPS(), 100.0f);
   EXPECT_EQ(scene->getScenePhysicsLimitFPS(), 20.0f);
   EXPECT_EQ(capture.lines().size(), 3u);
}

TEST_F(SceneGraph, PausedSceneDoesNotAdvance)
{
   fxSceneGraph2D* scene = makeScene();
   makeObject(scene);
   scene->setScenePause(true);
   scene->updateScene(0.02f);
   EXPECT_EQ(scene->getSceneTime(), 0.0f);
}

// Feeds exactly 1/target seconds per frame for target frames, one simulated second at each rate.
// The velocity check only holds if integration scales with step length rather than with step
// count.
TEST_F(SceneGraph, ConstantForceGivesTheSameVelocityPerSecondAtAnyRate)
{
   for (float target : {100.0f, 20.0f})
   {
      fxSceneGraph2D* scene = makeScene();
      fxSceneObject2D* object = makeObject(scene); // mass 1
      scene->setScenePhysicsFPSActive(true);
      scene->setScenePhysicsTargetFPS(target);
      scene->setScenePhysicsLimitFPS(1.0f);
      scene->setConstantForce({0.0f, 10.0f}, false);
      for (int frame = 0; frame < static_cast<int>(target); ++frame)
         scene->updateScene(1.0f / target);
      EXPECT_NEAR(scene->getSceneTime(), 1.0f, 1e-3f) << target;
      // v = F x t / m, whatever the step length.
      EXPECT_NEAR(object->getPhysics().getLinearVelocity().y, 10.0f, 1e-3f) << target;
      scene->deleteSelf();
   }
}

// getSceneObjectCount counts only linked objects. The disabled one is missing from the count and
// from the walk, yet it is registered in the container and points at the scene.
TEST_F(SceneGraph, DisabledObjectsAreInTheContainerButNotTheList)
{
   fxSceneGraph2D* scene = makeScene();
   fxSceneObject2D* linked = makeObject(scene);
   fxSceneObject2D* disabled = makeObject(scene, false);
   EXPECT_EQ(scene->getSceneObjectCount(), 1u);
   EXPECT_EQ(walk(scene), std::vector<fxSceneObject2D*>{linked});
   EXPECT_TRUE(disabled->containerData().registered);
   EXPECT_EQ(disabled->getSceneGraph(), scene);
   // Enabling later does not link it.
   disabled->setEnabled(true);
   EXPECT_EQ(scene->getSceneObjectCount(), 1u);

   // Clearing and re-initialising reach it too: no pointer into a freed
   // container or a dead scene stays behind.
   SimObjectPtr<fxSceneObject2D> survivor(disabled);
   // clearScene must also detach an object that was never linked: afterwards it neither points at
   // the scene nor stays registered in the container.
   scene->clearScene(false);
   EXPECT_EQ(disabled->getSceneGraph(), nullptr);
   EXPECT_FALSE(disabled->containerData().registered);
   ASSERT_TRUE(scene->addToScene(disabled));
   // Going by the collision test, the first two arguments are bin size and bins per axis.
   EXPECT_TRUE(scene->initialise(10.0f, 64, true, true));
   EXPECT_FALSE(survivor); // initialise deletes
   fxSceneObject2D* again = makeObject(scene, false);
   SimObjectPtr<fxSceneObject2D> watch(again);
   scene->deleteSelf();
   EXPECT_FALSE(watch);
}

// A second safeDelete must not queue the object twice. The object stays alive until the next
// updateScene works through the queue.
TEST_F(SceneGraph, SafeDeleteWaitsForTheNextFrame)
{
   fxSceneGraph2D* scene = makeScene();
   fxSceneObject2D* object = makeObject(scene);
   SimObjectPtr<fxSceneObject2D> watch(object);
   object->safeDelete();
   object->safeDelete();
   EXPECT_TRUE(watch);
   EXPECT_EQ(scene->pendingDeleteCount(), 1u);
   scene->updateScene(0.02f);
   EXPECT_FALSE(watch);
   EXPECT_EQ(scene->getSceneObjectCount(), 0u);

   // Lifetime runs out within a step, deletion follows at the next frame.
   fxSceneObject2D* timed = makeObject(scene);
   SimObjectPtr<fxSceneObject2D> timedWatch(timed);
   // With 0.03 s of life and 0.02 s frames, the first update leaves 0.01. The second crosses zero,
   // clamps the lifetime to 0 and marks the object pending. Only the third update deletes it.
   timed->setLifetime(0.03f);
   scene->updateScene(0.02f);
   EXPECT_TRUE(timedWatch);
   scene->updateScene(0.02f);
   EXPECT_TRUE(timedWatch);
   EXPECT_TRUE(timed->isPendingDelete());
   EXPECT_EQ(timed->getLifetime(), 0.0f);
   scene->updateScene(0.02f);
   EXPECT_FALSE(timedWatch);
}

// Mounting c to a relinks c directly after a, giving a, c, b. listPosition counts from 1, so b is
// at 3.
TEST_F(SceneGraph, MountedChildIsRelinkedAfterItsParent)
{
   fxSceneGraph2D* scene = makeScene();
   fxSceneObject2D* a = makeObject(scene);
   fxSceneObject2D* b = makeObject(scene);
   fxSceneObject2D* c = makeObject(scene);
   EXPECT_EQ(c->mount(a, {1.0f, 0.0f}, 0.0f, true, true, true, true), 0);
   EXPECT_EQ(walk(scene), (std::vector<fxSceneObject2D*>{a, c, b}));
   EXPECT_EQ(scene->listPosition(b), 3u);
   // Mounted with sendToMount: at the right edge of A.
   EXPECT_FLOAT_EQ(c->getPosition().x, 5.0f);

   ConsoleCapture capture;
   // Each of these calls returns -1 and prints its own console message.
   EXPECT_EQ(a->mount(c, {}, 0.0f, true, true, true, true), -1);
   EXPECT_EQ(a->mount(a, {}, 0.0f, true, true, true, true), -1);
   EXPECT_NE(capture.text().find("Cannot mount to object that's mounted to me!"), std::string::npos);
   EXPECT_NE(capture.text().find("Cannot mount to myself!"), std::string::npos);

   // Removing the parent deletes owned children at the next frame.
   SimObjectPtr<fxSceneObject2D> child(c);
   // Removing the parent dismounts c and only queues it for deletion. a stays registered after
   // leaving the scene, so the test deletes it itself.
   scene->removeFromScene(a);
   EXPECT_FALSE(c->isMounted());
   EXPECT_TRUE(c->isPendingDelete());
   scene->updateScene(0.02f);
   EXPECT_FALSE(child);
   a->deleteSelf();
}

// The child starts 100 units left of the parent. One 0.02 s update at force 10 closes 0.2 of that
// gap, 20 units, leaving -80. Remounted with force 0 it lands on the mount point in one update;
// with the last flag set it takes on the hidden parent's visibility.
TEST_F(SceneGraph, FollowingAMountWithForce)
{
   fxSceneGraph2D* scene = makeScene();
   fxSceneObject2D* parent = makeObject(scene);
   fxSceneObject2D* child = makeObject(scene);
   child->setPosition({-100.0f, 0.0f});
   child->mount(parent, {}, 10.0f, false, false, false, false);
   scene->updateScene(0.02f); // moves 10 x 0.02 of the distance
   EXPECT_NEAR(child->getPosition().x, -80.0f, 1e-3f);
   parent->setVisible(false);
   child->dismount();
   child->mount(parent, {}, 0.0f, false, false, false, true);
   scene->updateScene(0.02f);
   EXPECT_NEAR(child->getPosition().x, 0.0f, 1e-4f);
   EXPECT_FALSE(child->isVisible());
}

// Layer order keys start at 0, 1, 2 in the order objects were added, and higher keys are in front.
// A move that is already satisfied returns false: c to the front, or a backward when it is already
// at the back. a to the front takes key 2 and shifts b and c down to 0 and 1; forward on b swaps
// it with c.
TEST_F(SceneGraph, LayerDrawOrderCommands)
{
   fxSceneGraph2D* scene = makeScene();
   fxSceneObject2D* a = makeObject(scene);
   fxSceneObject2D* b = makeObject(scene);
   fxSceneObject2D* c = makeObject(scene);
   auto keys = [&] { return std::vector<int32_t>{a->getLayerOrder(), b->getLayerOrder(), c->getLayerOrder()}; };
   EXPECT_EQ(keys(), (std::vector<int32_t>{0, 1, 2}));
   EXPECT_FALSE(scene->setLayerDrawOrder(c, fxSceneGraph2D::DrawFront));
   EXPECT_TRUE(scene->setLayerDrawOrder(a, fxSceneGraph2D::DrawFront));
   EXPECT_EQ(keys(), (std::vector<int32_t>{2, 0, 1}));
   EXPECT_TRUE(scene->setLayerDrawOrder(a, fxSceneGraph2D::DrawBack));
   EXPECT_EQ(keys(), (std::vector<int32_t>{0, 1, 2}));
   EXPECT_TRUE(scene->setLayerDrawOrder(b, fxSceneGraph2D::DrawForward));
   EXPECT_EQ(keys(), (std::vector<int32_t>{0, 2, 1}));
   EXPECT_FALSE(scene->setLayerDrawOrder(a, fxSceneGraph2D::DrawBackward));
   // Scene-wide back puts a alone in layer 31, behind every other layer used here.
   EXPECT_TRUE(scene->setSceneDrawOrder(a, fxSceneGraph2D::DrawBack));
   EXPECT_EQ(a->getLayer(), 31u);
   // Alone in its layer, FORWARD walks up to the first layer where a step
   // forward exists: layer 0, one place in front of its back object.
   EXPECT_TRUE(scene->setSceneDrawOrder(a, fxSceneGraph2D::DrawForward));
   EXPECT_EQ(a->getLayer(), 0u);
   EXPECT_EQ(keys(), (std::vector<int32_t>{1, 2, 0}));
   EXPECT_EQ(fxSceneGraph2D::drawOrderCommand("backward"), fxSceneGraph2D::DrawBackward);
   EXPECT_EQ(fxSceneGraph2D::drawOrderCommand("sideways"), -1);
}

// The ticker's first advanceScenes call moves no scene, and each later call advances every
// registered scene by the given time. A deleted scene's id is dropped, so only one id remains.
TEST_F(SceneGraph, TickerSwallowsItsFirstCallAndSurvivesDeletedScenes)
{
   fxSceneGraph2D* first = makeScene();
   fxSceneGraph2D* second = makeScene();
   makeObject(first);
   makeObject(second);
   fxSceneTicker::advanceScenes(0.02f);
   EXPECT_EQ(first->getSceneTime(), 0.0f);
   fxSceneTicker::advanceScenes(0.02f);
   EXPECT_NEAR(first->getSceneTime(), 0.02f, 1e-6f);
   second->deleteSelf();
   fxSceneTicker::advanceScenes(0.02f);
   EXPECT_NEAR(first->getSceneTime(), 0.04f, 1e-6f);
   ASSERT_NE(fxSceneTicker::instance(), nullptr);
   EXPECT_EQ(fxSceneTicker::instance()->sceneIds().size(), 1u);
}

TEST_F(SceneGraph, CollisionPassCountersOnASmallScene)
{
   // Bins of 20, 8 per axis (T = 160). The sender's box [5, 15] swept by
   // 100 x 0.1 searches x 5..25 in bins (0, 0) and (1, 0):
   //   bin (0, 0): Sender, Receiver and Wrapped (x 165..175 wraps to bin 0) -> 3 visits
   //   bin (1, 0): Receiver and Mute                                       -> 2 visits
   // Candidates: Receiver and Mute (Wrapped's box is elsewhere, Far is in
   // another bin); only Receiver receives, and its faces meet the sender's
   // in two contacts.
   fxSceneGraph2D* scene = makeScene();
   ASSERT_TRUE(scene->initialise(20.0f, 8, true, true));
   auto place = [&](Point2F position) {
      fxSceneObject2D* object = makeObject(scene);
      object->setPosition(position);
      return object;
   };
   fxSceneObject2D* sender = place({10.0f, 10.0f});
   fxSceneObject2D* receiver = place({22.0f, 10.0f});
   fxSceneObject2D* mute = place({28.0f, 10.0f});
   fxSceneObject2D* wrapped = place({170.0f, 10.0f});
   fxSceneObject2D* far = place({10.0f, 50.0f});
   // The two flags act as send and receive. The sender only sends; Receiver, Wrapped and Far only
   // receive; Mute does neither, so it is a candidate that can never collide.
   sender->setCollisionActive(true, false);
   for (fxSceneObject2D* object : {receiver, wrapped, far})
      object->setCollisionActive(false, true);
   mute->setCollisionActive(false, false);

   SceneDebugStats first;
   scene->stepScene(0.1f, first);  // nothing has completed a step yet
   EXPECT_EQ(first.potCol, 0u);
   EXPECT_EQ(first.binCollis, 0u);

   // 100 units per second over the 0.1 s step sweeps the sender 10 units right, stretching its
   // search from 5..15 to 5..25.
   sender->getPhysics().setLinearVelocity({100.0f, 0.0f});
   SceneDebugStats stats;
   scene->stepScene(0.1f, stats);
   EXPECT_EQ(stats.binCollis, 5u);
   EXPECT_EQ(stats.potCol, 2u);
   EXPECT_EQ(stats.actCol, 1u);
   EXPECT_EQ(stats.contacts, 2u);
}
