/*
 * Tests image maps, static and animated sprites and the animation controller against pictures the
 * tests write themselves. The Sprites fixture writes two-colour PNGs, registers image map and
 * animation datablocks on the root group and adds sprites to the drawn scene. It then reads back
 * the framebuffer, so drawing tests compare the lit box of each colour with pixel coordinates.
 * Controller tests drive time directly with updateAnimation or integrateObject. They check frames,
 * total time, end callbacks, and that refused calls leave state unchanged.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/fileStream.h"
#include "scene2d/fxAnimatedSprite2D.h"
#include "scene2d/fxAnimationController2D.h"
#include "scene2d/fxAnimationDatablock2D.h"
#include "scene2d/fxImageMapDatablock2D.h"
#include "scene2d/fxStaticSprite2D.h"
#include "scene2d/sceneDrawTest.h"
#include "support/consoleCapture.h"

namespace
{
using DrawTest::Color;

const Color kRed{255, 0, 0, 255};
const Color kBlue{0, 0, 255, 255};
const Color kBlack{0, 0, 0, 255};

class Sprites : public SceneTest::DrawnScene
{
protected:
   /// A w x h RGB image: the left half `left`, the right half `right`.
   void writeImage(const std::string& path, uint32_t w, uint32_t h, Color left, Color right)
   {
      GBitmap bitmap(w, h, false, GBitmap::FormatRGB);
      for (uint32_t y = 0; y < h; ++y)
         for (uint32_t x = 0; x < w; ++x)
         {
            // Each pixel gets the first three bytes of its colour. x < w / 2 picks the left
            // colour, so with an odd width the middle column takes the right colour.
            const Color& c = x < w / 2 ? left : right;
            uint8_t* p = bitmap.pixelAddress(x, y);
            std::copy_n(c.begin(), 3, p);
         }
      FileStream out;
      ASSERT_TRUE(rm->openFileForWrite(out, path));
      ASSERT_TRUE(bitmap.writePNG(out));
      out.close();
   }
   // One value sets both cell sides, so cells are square: a 128 x 16 strip cut at 16 gives 8
   // frames.
   fxImageMapDatablock2D* imageMap(const char* name, const char* file, int32_t mode, int32_t cell = 1)
   {
      auto* map = new fxImageMapDatablock2D;
      map->mode = mode;
      map->textureName = StringTable::instance()->intern(file);
      map->cellWidth = cell;
      map->cellHeight = cell;
      EXPECT_TRUE(map->registerSelf(name));
      Sim::getRootGroup()->addMember(map);
      return map;
   }
   fxAnimationDatablock2D* animation(const char* name, fxImageMapDatablock2D* map, float time, bool cycle,
                                     const char* frames = "")
   {
      auto* block = new fxAnimationDatablock2D;
      block->imageMap = map;
      block->animationTime = time;
      block->animationCycle = cycle;
      block->animationFrames = StringTable::instance()->intern(frames);
      // A refused registration deletes the block and returns null, which the refusal tests check
      // for; only accepted blocks join the root group.
      if (!block->registerSelf(name))
      {
         delete block;
         return nullptr;
      }
      Sim::getRootGroup()->addMember(block);
      return block;
   }
   template <class T>
   T* sprite(Point2F position, Point2F size)
   {
      auto* object = new T;
      EXPECT_TRUE(object->registerSelf());
      Sim::getRootGroup()->addMember(object);
      object->setPosition(position);
      object->setSize(size);
      EXPECT_TRUE(scene->addToScene(object));
      return object;
   }
   /// The lit box of one colour: left, top, right, bottom (inclusive).
   static std::array<int, 4> extentOf(const Pixels& pixels, Color colour)
   {
      // Starts inverted, with left and top at the far edge and right and bottom at -1. A colour
      // never drawn returns that box, and each hit can only widen it.
      std::array<int, 4> box{kWidth, kHeight, -1, -1};
      for (int y = 0; y < kHeight; ++y)
         for (int x = 0; x < kWidth; ++x)
            if (pixels.at(x, y) == colour)
               box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      return box;
   }
   // Clears, then renders the whole window with both masks fully set.
   void draw()
   {
      clear();
      SceneDebugStats stats;
      scene->renderView(RectF(0, 0, kWidth, kHeight), ~0u, ~0u, stats);
   }
};
} // namespace

// The 40 x 20 sprite centred on (100, 100) spans x 80..119 and y 90..109, red in its left 20
// columns. Moving the centre to (50.7, 30.2) puts the corner at (30.7, 20.2), drawn from pixel 30,
// 20. With blend alpha 0.5 over the black clear, red comes out near 255 x 0.5 = 127.5, hence 128
// within 2.
TEST_F(Sprites, StaticSpritesDrawOnFlooredCornersWithFlips)
{
   // One texel per pixel, so that filtering leaves the two colours pure.
   writeImage("game/halves.png", 40, 20, kRed, kBlue);
   ASSERT_TRUE(rm->setModPaths("game"));
   fxImageMapDatablock2D* map = imageMap("halves", "game/halves", Scene2D::ImageMapFull);
   ASSERT_TRUE(map->getIsValid());
   auto* object = sprite<fxStaticSprite2D>({100.0f, 100.0f}, {40.0f, 20.0f});
   object->setBlending(false, 0, 0);
   ASSERT_TRUE(object->setImageMap("halves", 0));
   scene->updateScene(0.02f); // objects that never stepped are not drawn

   draw();
   Pixels pixels = read();
   EXPECT_EQ(extentOf(pixels, kRed), (std::array<int, 4>{80, 90, 99, 109}));
   EXPECT_EQ(extentOf(pixels, kBlue), (std::array<int, 4>{100, 90, 119, 109}));

   // Corners at 10.7 and 20.2 units are drawn from 10 and 20.
   object->setPosition({30.7f + 20.0f, 20.2f + 10.0f});
   object->updateSpatialData();
   draw();
   pixels = read();
   EXPECT_EQ(extentOf(pixels, kRed).at(0), 30);
   EXPECT_EQ(extentOf(pixels, kRed).at(1), 20);

   // A horizontal flip swaps the halves.
   object->setPosition({100.0f, 100.0f});
   object->setFlip(true, false);
   object->updateSpatialData();
   draw();
   pixels = read();
   EXPECT_EQ(extentOf(pixels, kBlue), (std::array<int, 4>{80, 90, 99, 109}));
   EXPECT_EQ(extentOf(pixels, kRed), (std::array<int, 4>{100, 90, 119, 109}));

   // The blend colour modulates the image.
   object->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   object->setBlendColour(ColorF{1.0f, 1.0f, 1.0f, 0.5f});
   draw();
   pixels = read();
   EXPECT_NEAR(pixels.at(110, 100)[0], 128, 2);

   // A released image map loads again when drawn; one without a texture draws nothing.
   map->release();
   object->setBlending(false, 0, 0);
   draw();
   // Still flipped, so x 110 lies in the red half, and drawing has loaded the released map again.
   EXPECT_EQ(read().at(110, 100), kRed);
   EXPECT_TRUE(map->isLoaded());
}

// The 64 x 32 sheet cut into 16-pixel cells has 4 x 2 = 8 frames, 0..7, so frame 5 is accepted and
// 8 refused. Each refusal here logs one of the messages checked below and leaves frame 5 showing.
TEST_F(Sprites, StaticSpriteRefusalsKeepWhatWasShown)
{
   writeImage("game/sheet.png", 64, 32, kRed, kBlue);
   ASSERT_TRUE(rm->setModPaths("game"));
   imageMap("sheet", "game/sheet", Scene2D::ImageMapCell, 16);
   auto* object = sprite<fxStaticSprite2D>({50.0f, 50.0f}, {10.0f, 10.0f});
   ConsoleCapture console;
   EXPECT_FALSE(object->setFrame(1));
   EXPECT_FALSE(object->setImageMap("", 0));
   EXPECT_FALSE(object->setImageMap("nothing", 0));
   ASSERT_TRUE(object->setImageMap("sheet", 5));
   EXPECT_FALSE(object->setImageMap("sheet", 8));
   EXPECT_FALSE(object->setFrame(-1));
   EXPECT_EQ(object->getFrame(), 5);
   const std::string text = console.text();
   EXPECT_NE(text.find("fxStaticSprite2D::setFrame() - Cannot set Frame without existing fxImageMapDatablock2D "
                       "Datablock!"),
             std::string::npos);
   EXPECT_NE(text.find("fxStaticSprite2D::setImageMap() - fxImageMapDatablock2D Datablock is invalid! (nothing);("),
             std::string::npos);
   EXPECT_NE(text.find("fxStaticSprite2D::setImageMap() - Invalid Frame #8 for fxImageMapDatablock2D Datablock! "
                       "(sheet)"),
             std::string::npos);
   EXPECT_NE(text.find("fxStaticSprite2D::setFrame() - Invalid Frame #-1 for fxImageMapDatablock2D Datablock! "
                       "(sheet)"),
             std::string::npos);
}

// Each row gives an animation, a play time, a frame range, the expected total time, and (dt,
// frame) pairs applied in turn. For "four", four frames over 2 s gives 0.5 s each: 0.49 s stays on
// frame 0, 0.51 s is on 1, 1.9 s on 3, and 2.1 s wraps to 0 as it cycles. The one-shot reaches
// frame 3 at 1.9 s and holds it however long it runs.
TEST_F(Sprites, ControllerTiming)
{
   writeImage("game/strip.png", 128, 16, kRed, kBlue);
   ASSERT_TRUE(rm->setModPaths("game"));
   fxImageMapDatablock2D* map = imageMap("strip", "game/strip", Scene2D::ImageMapCell, 16); // 8 frames
   ASSERT_NE(animation("four", map, 2.0f, true, "0 1 2 3"), nullptr);
   ASSERT_NE(animation("eight", map, 1.0f, false), nullptr);
   ASSERT_NE(animation("once", map, 2.0f, false, "0 1 2 3"), nullptr);

   struct Case
   {
      const char* what;
      const char* name;
      float time;
      int32_t rangeStart, rangeEnd;
      float total;
      std::vector<std::pair<float, int32_t>> steps; // dt, frame after it
      bool finished;
   };
   const Case cases[] = {
      {"4 frames over 2 s", "four", -1.0f, -1, -1, 2.0f, {{0.49f, 0}, {0.02f, 1}, {1.39f, 3}, {0.2f, 0}}, false},
      {"a time over a range counts for the range", "eight", 1.0f, 2, 6, 2.0f, {{0.0f, 2}}, false},
      {"a time without a range covers every frame", "eight", 1.0f, -1, -1, 8.0f, {{4.1f, 4}}, false},
      {"a one-shot animation stays on its last frame", "once", -1.0f, -1, -1, 2.0f,
       {{1.9f, 3}, {0.2f, 3}, {5.0f, 3}}, true},
      {"a range that ends stops at its end", "eight", 1.0f, 2, 4, 4.0f, {{0.6f, 3}, {0.6f, 4}, {0.1f, 4}}, true},
      {"a one-frame range", "eight", 1.0f, 5, 5, 8.0f, {{0.0f, 5}, {1.0f, 5}}, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      fxAnimationController2D controller;
      // A controller that has played nothing reports finished.
      EXPECT_TRUE(controller.isFinished());
      ASSERT_TRUE(controller.playAnimation(c.name, false, c.time, c.rangeStart, c.rangeEnd));
      EXPECT_FLOAT_EQ(controller.getTotalTime(), c.total);
      for (const auto& [dt, frame] : c.steps)
      {
         controller.updateAnimation(dt);
         EXPECT_EQ(controller.getCurrentFrame(), frame) << "after " << controller.getElapsedTime();
      }
      EXPECT_EQ(controller.isFinished(), c.finished);
   }
}

TEST_F(Sprites, ControllerRefusalsChangeNothing)
{
   writeImage("game/strip.png", 128, 16, kRed, kBlue);
   ASSERT_TRUE(rm->setModPaths("game"));
   fxImageMapDatablock2D* map = imageMap("strip", "game/strip", Scene2D::ImageMapCell, 16);
   ConsoleCapture console;
   // Registration refuses a time of zero or less and frames that do not exist.
   EXPECT_EQ(animation("still", map, 0.0f, true), nullptr);
   EXPECT_EQ(animation("backwards", map, -1.0f, true), nullptr);
   // Every entry of "8 -1" lies outside frames 0..7, so nothing is left and registration fails.
   // "some" keeps 0 and 1 and only logs the skipped entries.
   EXPECT_EQ(animation("none", map, 1.0f, true, "8 -1"), nullptr);
   fxAnimationDatablock2D* some = animation("some", map, 1.0f, true, "0 1 99 -1");
   ASSERT_NE(some, nullptr);
   EXPECT_EQ(some->getFrames(), (std::vector<uint32_t>{0, 1}));
   EXPECT_NE(console.text().find("Skipping invalid frame #99 for animation (some) using imageMap (strip) which only "
                                 "has frame(s) #0 to #7!"),
             std::string::npos);
   EXPECT_NE(console.text().find("Skipping invalid frame #-1"), std::string::npos);
   EXPECT_NE(console.text().find("fxAnimationController2D::calculateAnimation() - Invalid fxAnimationDatablock2D "
                                 "datablock (none) - Animation has no valid frames!"),
             std::string::npos);
   ASSERT_NE(animation("eight", map, 1.0f, true), nullptr);

   fxAnimationController2D controller;
   // Each refused call below must leave the playing animation and its frame alone. The refusals
   // cover an empty name, an image map name in place of an animation, zero time, a reversed range,
   // and ranges outside the frame list.
   ASSERT_TRUE(controller.playAnimation("some", false, -1.0f, -1, -1));
   controller.updateAnimation(0.6f);
   const int32_t frame = controller.getCurrentFrame();
   EXPECT_FALSE(controller.playAnimation("", false, -1.0f, -1, -1));
   EXPECT_FALSE(controller.playAnimation("strip", false, -1.0f, -1, -1));
   EXPECT_FALSE(controller.playAnimation("eight", false, 0.0f, -1, -1));  // zero time
   EXPECT_FALSE(controller.playAnimation("eight", false, 1.0f, 6, 2));    // reversed range
   EXPECT_FALSE(controller.setFrameRange(1, 0, false));
   EXPECT_FALSE(controller.setFrameRange(-1, 1, false));
   EXPECT_FALSE(controller.setFrameRange(0, 2, false)); // "some" has frames 0 and 1 only
   // These checks come after every refusal, so any refusal that disturbed state fails here.
   EXPECT_EQ(controller.getAnimationName(), StringTable::instance()->intern("some"));
   EXPECT_EQ(controller.getCurrentFrame(), frame);
   EXPECT_NE(console.text().find("fxAnimationController2D::playAnimation() - Invalid fxAnimationDatablock2D "
                                 "datablock (strip)"),
             std::string::npos);
}

namespace
{
// Records the name at each end event and counts how often a sprite detaches from the listener.
struct EndLog : fxAnimationEndListener2D
{
   void onAnimationEnd(fxAnimatedSprite2D*, float, float, SceneDebugStats&, InternedString name) override
   {
      ends.push_back(name);
   }
   void detachSprite(fxAnimatedSprite2D*) override { ++detached; }
   std::vector<InternedString> ends;
   int detached = 0;
};
} // namespace

// "shot" plays image frames 4 to 7 over 0.4 s, and getCurrentFrame reports a position in that
// list, so its last frame reads 3. Ten 0.1 s steps run well past the end yet give one end event.
// "loop" shows 8 frames over 0.8 s, 0.1 s each. At 0.25 s it is on frame 2; the paused 0.3 s is
// ignored; one more 0.1 s reaches 0.35 s, which is frame 3.
TEST_F(Sprites, AnimatedSpritesEndOncePerPlayAndRestore)
{
   writeImage("game/strip.png", 128, 16, kRed, kBlue);
   ASSERT_TRUE(rm->setModPaths("game"));
   fxImageMapDatablock2D* map = imageMap("strip", "game/strip", Scene2D::ImageMapCell, 16);
   ASSERT_NE(animation("loop", map, 0.8f, true), nullptr);
   ASSERT_NE(animation("shot", map, 0.4f, false, "4 5 6 7"), nullptr);
   auto* object = sprite<fxAnimatedSprite2D>({50.0f, 50.0f}, {10.0f, 10.0f});
   EndLog log;
   object->setAnimationEndListener(&log);
   SceneDebugStats stats;

   ASSERT_TRUE(object->playAnimation("shot", false, -1.0f, -1, -1));
   for (int i = 0; i < 10; ++i)
      object->integrateObject(0.0f, 0.1f, stats);
   EXPECT_EQ(log.ends, std::vector<InternedString>{StringTable::instance()->intern("shot")});
   EXPECT_EQ(object->getController().getCurrentFrame(), 3);

   // Paused, the frame holds; resumed, it goes on from the same time.
   ASSERT_TRUE(object->playAnimation("loop", false, -1.0f, -1, -1));
   object->integrateObject(0.0f, 0.25f, stats);
   EXPECT_EQ(object->getController().getCurrentFrame(), 2);
   object->setPause(true);
   object->integrateObject(0.0f, 0.3f, stats);
   EXPECT_EQ(object->getController().getCurrentFrame(), 2);
   object->setPause(false);
   object->integrateObject(0.0f, 0.1f, stats);
   EXPECT_EQ(object->getController().getCurrentFrame(), 3);

   // Auto-restore goes back to the loop when the shot ends.
   ASSERT_TRUE(object->playAnimation("shot", true, -1.0f, -1, -1));
   // Six 0.1 s steps pass the 0.4 s shot, so auto-restore has switched back to the loop, which is
   // still running.
   for (int i = 0; i < 6; ++i)
      object->integrateObject(0.0f, 0.1f, stats);
   EXPECT_EQ(object->getController().getAnimationName(), StringTable::instance()->intern("loop"));
   EXPECT_FALSE(object->getController().isFinished());

   // Deleting the sprite must call detachSprite on its listener exactly once.
   object->deleteSelf();
   EXPECT_EQ(log.detached, 1);
}

// The mask's grey level becomes alpha: 40 under the left half and 200 under the right, while the
// colour image stays red at x 1.
TEST_F(Sprites, AnAlphaImageGivesTheAlphaChannelAndSurvivesADisplayChange)
{
   writeImage("game/colour.png", 8, 8, kRed, kBlue);
   writeImage("game/mask.png", 8, 8, Color{40, 40, 40, 255}, Color{200, 200, 200, 255});
   writeImage("game/small.png", 4, 8, kBlack, kBlack);
   ASSERT_TRUE(rm->setModPaths("game"));
   auto* map = new fxImageMapDatablock2D;
   map->mode = Scene2D::ImageMapFull;
   map->textureName = StringTable::instance()->intern("game/colour");
   map->alphaTextureName = StringTable::instance()->intern("game/mask");
   ASSERT_TRUE(map->registerSelf("masked"));
   Sim::getRootGroup()->addMember(map);
   // Returns -1 when there is no bitmap or it is not RGBA, so a missing alpha channel fails the
   // comparisons instead of reading a fourth byte of an RGB pixel.
   auto alphaAt = [&](uint32_t x) {
      const GBitmap* bitmap = map->getTexture().getBitmap();
      return bitmap && bitmap->getFormat() == GBitmap::FormatRGBA ? int(bitmap->pixelAddress(x, 0)[3]) : -1;
   };
   EXPECT_EQ(alphaAt(1), 40);
   EXPECT_EQ(alphaAt(6), 200);
   EXPECT_EQ(map->getTexture().getBitmap()->pixelAddress(1, 0)[0], 255);

   // The kept bitmap comes back from the files, alpha included.
   TextureManager::textureKill();
   TextureManager::textureResurrect();
   // After resurrection the texture must be rebuilt from the files with its alpha and have a
   // non-zero GL name.
   EXPECT_EQ(alphaAt(6), 200);
   EXPECT_NE(map->getTexture().getGLName(), 0u);

   // A mask of another size is not used.
   ConsoleCapture console;
   auto* odd = new fxImageMapDatablock2D;
   odd->mode = Scene2D::ImageMapFull;
   odd->textureName = StringTable::instance()->intern("game/colour");
   odd->alphaTextureName = StringTable::instance()->intern("game/small");
   ASSERT_TRUE(odd->registerSelf("odd"));
   Sim::getRootGroup()->addMember(odd);
   // The 4 x 8 mask does not match the 8 x 8 colour image, so the map stays RGB and logs the
   // mismatch.
   EXPECT_EQ(odd->getTexture().getBitmap()->getFormat(), GBitmap::FormatRGB);
   EXPECT_NE(console.text().find("Alpha texture game/small does not match game/colour"), std::string::npos);
}
