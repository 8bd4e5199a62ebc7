#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "scene2d/fxSceneObject2D.h"
#include "scene2d/fxSceneObjectDatablock2D.h"
#include "scene2d/sceneDrawTest.h"

namespace
{
/// Records the order in which a scene asks its objects to draw.
class RecordingObject : public fxSceneObject2D
{
public:
   explicit RecordingObject(std::vector<RecordingObject*>* log) : mLog(log) {}
   void renderObject(const RectF& view, const RectF& overlap) override
   {
      mLog->push_back(this);
      lastOverlap = overlap;
      fxSceneObject2D::renderObject(view, overlap);
   }
   RectF lastOverlap;

private:
   std::vector<RecordingObject*>* mLog;
};

class SceneRender : public SceneTest::DrawnScene
{
protected:
   RecordingObject* add(float x, float y, uint32_t layer)
   {
      auto* object = new RecordingObject(&log);
      EXPECT_TRUE(object->registerSelf());
      Sim::getRootGroup()->addMember(object);
      object->setPosition({x, y});
      object->setLayer(static_cast<int32_t>(layer));
      EXPECT_TRUE(scene->addToScene(object));
      return object;
   }
   /// True when some pixel within one of (x, y) has the colour.
   static bool near(const Pixels& pixels, int x, int y, DrawTest::Color colour)
   {
      for (int dy = -1; dy <= 1; ++dy)
         for (int dx = -1; dx <= 1; ++dx)
            if (pixels.at(x + dx, y + dy) == colour)
               return true;
      return false;
   }

   std::vector<RecordingObject*> log;
};
} // namespace

TEST_F(SceneRender, LayersBackToFrontThenKeysWithSkipsCounted)
{
   RecordingObject* frontLayer = add(50, 50, 0);
   RecordingObject* backFirst = add(60, 50, 2);
   RecordingObject* backSecond = add(70, 50, 2);
   RecordingObject* pending = add(80, 50, 1);
   RecordingObject* hidden = add(90, 50, 1);
   RecordingObject* outside = add(5000, 50, 1);
   hidden->setVisible(false);
   scene->updateScene(0.02f);
   RecordingObject* fresh = add(100, 50, 1); // never stepped
   pending->safeDelete();
   // Reversed keys within layer 2: the higher key draws later, in front.
   ASSERT_TRUE(scene->setLayerDrawOrder(backFirst, fxSceneGraph2D::DrawFront));

   SceneDebugStats stats;
   scene->renderView(RectF(0, 0, 800, 600), ~0u, ~0u, stats);
   EXPECT_EQ(log, (std::vector<RecordingObject*>{backSecond, backFirst, frontLayer}));
   // Candidates: both of layer 2, the fresh one of layer 1 (the query
   // already drops pending, hidden and distant objects) and layer 0's.
   EXPECT_EQ(stats.potRender, 4u);
   EXPECT_EQ(stats.actRender, 3u);
   EXPECT_EQ(stats.sortedObj, 2u);
   EXPECT_FLOAT_EQ(stats.renderHit, 75.0f);
   EXPECT_EQ(frontLayer->lastOverlap, RectF(45, 45, 10, 10));
   (void)outside;
   (void)fresh;

   // Masks: only layer 0's bit.
   log.clear();
   SceneDebugStats masked;
   scene->renderView(RectF(0, 0, 800, 600), 1u, ~0u, masked);
   EXPECT_EQ(log, std::vector<RecordingObject*>{frontLayer});
   SceneDebugStats empty;
   scene->renderView(RectF(2000, 2000, 10, 10), ~0u, ~0u, empty);
   EXPECT_FLOAT_EQ(empty.renderHit, 100.0f);
}

TEST_F(SceneRender, DebugOverlaysAreLinesInWorldUnits)
{
   RecordingObject* box = add(200, 100, 0);
   box->setSize({40, 20});
   const float area[4] = {300, 300, 400, 400};
   box->setWorldLimit(Scene2D::LimitBounce, area, false);
   box->addLinkPoint({0, 0});
   scene->updateScene(0.02f);
   clear();
   scene->setDebugOn(fxSceneGraph2D::DebugBoxes);
   box->setDebugMask(fxSceneGraph2D::DebugWorldLimits | fxSceneGraph2D::DebugLinkPoints);
   SceneDebugStats stats;
   scene->renderView(RectF(0, 0, 800, 600), ~0u, ~0u, stats);
   Pixels pixels = read();
   const DrawTest::Color cyan{0, 255, 255, 255}, white{255, 255, 255, 255}, yellow{255, 255, 0, 255};
   EXPECT_TRUE(near(pixels, 200, 90, cyan));   // top edge of the box
   EXPECT_TRUE(near(pixels, 180, 100, cyan));  // left edge
   EXPECT_TRUE(near(pixels, 350, 300, white)); // world limit
   EXPECT_TRUE(near(pixels, 202, 102, yellow)); // the link point's cross (half-size 4)
   EXPECT_EQ(pixels.at(200, 60), (DrawTest::Color{0, 0, 0, 255}));

   // The scene's debug bits off, the box overlay goes; drawing state is reset.
   clear();
   scene->setDebugOff(fxSceneGraph2D::DebugBoxes);
   scene->renderView(RectF(0, 0, 800, 600), ~0u, ~0u, stats);
   Pixels after = read();
   EXPECT_FALSE(near(after, 200, 90, cyan));
   EXPECT_TRUE(near(after, 350, 300, white));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
}
