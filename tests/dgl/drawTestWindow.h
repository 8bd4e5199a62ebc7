#pragma once
// An offscreen window with the OpenGL device current, the texture manager
// running and a 2D clip over the whole window, for tests that draw and read
// the pixels back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/resTestSupport.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace DrawTest
{
using Color = GPalette::Color;

class Window : public ::testing::Test
{
protected:
   static constexpr int kWidth = 800;
   static constexpr int kHeight = 600;

   void SetUp() override
   {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      platformStart();
      Video::state() = VideoState{};
      Con::setVar("$pref::Video::resolution", "800 600 32");
      Con::setVar("$pref::Video::fullScreen", "0");
      Con::setVar("$pref::Video::displayDevice", "");
      ASSERT_TRUE(Video::startFromCanvas("Draw Test"));
      ResourceManager::destroy();
      ResourceManager::create();
      rm = ResourceManager::get();
      rm->registerExtension(".jpg", GBitmap::loadJPEG);
      rm->registerExtension(".gif", GBitmap::loadGIF);
      rm->registerExtension(".png", GBitmap::loadPNG);
      rm->registerExtension(".bmp", GBitmap::loadBMP);
      TextureManager::create();
      dgl::resetState();
      dgl::setClipRect(RectI(0, 0, kWidth, kHeight));
      clear();
   }
   void TearDown() override
   {
      // Fonts held by the resource manager hold textures: they go first.
      ResourceManager::destroy();
      ResourceManager::create();
      TextureManager::destroy();
      Video::destroy();
      platformShutdown();
   }

   static void clear()
   {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   /// The back buffer, top row first, four bytes a pixel.
   struct Pixels
   {
      std::vector<uint8_t> bytes;
      Color at(int x, int y) const
      {
         size_t i = (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4;
         return Color{bytes[i], bytes[i + 1], bytes[i + 2], 255};
      }
      /// Positions whose colour is not black, in reading order.
      std::vector<std::pair<int, int>> lit() const
      {
         std::vector<std::pair<int, int>> out;
         for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
               if (at(x, y) != Color{0, 0, 0, 255})
                  out.emplace_back(x, y);
         return out;
      }
   };
   static Pixels read()
   {
      Pixels p;
      p.bytes.resize(size_t(kWidth) * kHeight * 4);
      glFinish();
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.bytes.data());
      return p;
   }

   /// An RGB bitmap whose pixel (x, y) is (x * 10 + 5, y * 10 + 5, seed).
   static std::unique_ptr<GBitmap> pattern(uint32_t w, uint32_t h, uint8_t seed = 77)
   {
      auto b = std::make_unique<GBitmap>(w, h, false, GBitmap::FormatRGB);
      for (uint32_t y = 0; y < h; ++y)
         for (uint32_t x = 0; x < w; ++x)
         {
            uint8_t* p = b->pixelAddress(x, y);
            p[0] = uint8_t(x * 10 + 5);
            p[1] = uint8_t(y * 10 + 5);
            p[2] = seed;
         }
      return b;
   }
   static Color patternColor(uint32_t x, uint32_t y, uint8_t seed = 77)
   {
      return Color{uint8_t(x * 10 + 5), uint8_t(y * 10 + 5), seed, 255};
   }

   ResTest::TempFolder folder;
   ResourceManager* rm = nullptr;
};
} // namespace DrawTest
