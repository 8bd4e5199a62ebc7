// The OpenGL device on a real (offscreen) window and context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resTestSupport.h"
#include "dgl/gBitmap.h"
#include "dgl/screenShot.h"
#include "game/gameInterface.h"
#include "platform/glExtensions.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "support/consoleCapture.h"

namespace
{
using Color = GPalette::Color;

class TextureCounter : public GameInterface
{
public:
   void onTexturesLost() override { ++lost; }
   void onTexturesRestored() override { ++restored; }
   int lost = 0;
   int restored = 0;
};

class OpenGLDisplay : public ::testing::Test
{
protected:
   // Forces SDL's offscreen video driver before platformStart so that a window and GL context
   // exist without a real screen. It then resets the video state and clears the preferences, so
   // every test starts from a windowed 800x600x32 request with no named device, no safe mode and
   // no profiled card. The empty profiled vendor is what makes the first start profile the card.
   void SetUp() override
   {
      // The final argument 1 overwrites any SDL_VIDEODRIVER already in the environment.
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      platformStart();
      Video::state() = VideoState{};
      Con::setVar("$pref::Video::resolution", "800 600 32");
      Con::setVar("$pref::Video::fullScreen", "0");
      Con::setVar("$pref::Video::displayDevice", "");
      Con::setVar("$pref::Video::safeModeOn", "");
      Con::setVar("$pref::Video::profiledVendor", "");
      Con::setVar("$pref::Video::profiledRenderer", "");
   }
   void TearDown() override
   {
      // The device is destroyed before the platform shuts down, so it is shut down while the
      // window and context it was started on still exist.
      Video::destroy();
      platformShutdown();
   }

   // If pixelColor reports false, the failure is recorded here and the zero-initialised colour is
   // returned, so the caller's comparison fails as well.
   static Color pixel(const GBitmap& b, uint32_t x, uint32_t y)
   {
      Color c{};
      EXPECT_TRUE(b.pixelColor(x, y, c));
      return c;
   }

   /// The lines of the log that contain any of the given texts, in order.
   static std::vector<std::string> linesWith(const ConsoleCapture& log, std::vector<std::string> texts)
   {
      std::vector<std::string> out;
      for (const auto& line : log.lines())
         for (const std::string& t : texts)
            if (line.text.find(t) != std::string::npos)
            {
               out.push_back(line.text);
               // Stops at the first matching text, so a line that contains several of the texts is
               // added only once.
               break;
            }
      return out;
   }

   ResTest::TempFolder folder;
   // A new counter for each test, so lost and restored start at 0.
   TextureCounter game;
};

// The colour the loading screen fills with when no loading picture is found. It is compared
// exactly on live captures and within a tolerance on the saved JPEG.
const Color kLoadingColor{0xBD, 0x00, 0x29, 255};
} // namespace

TEST_F(OpenGLDisplay, CanvasStartOpensTheWindowInThePreferredMode)
{
   ConsoleCapture log;
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   std::string text = log.text();
   // The prefix is compared character by character, including the not-found line for the empty
   // device preference and the doubled activation line. Any change in the wording or order of the
   // startup log fails here.
   const char* expected =
      "Video Init:\n"
      "   Accelerated OpenGL display device detected.\n"
      "   Accelerated D3D device not detected.\n"
      "   Voodoo 2 display device not detected.\n"
      " \n"
      "\"\" display device not found!\n"
      "Activating the OpenGL display device...\n"
      "Activating the OpenGL display device...\n"
      "Setting screen mode to 800x600x32 (w)...\n"
      "Creating a new window...\n"
      "Acquiring a new device context...\n"
      "Pixel format set:\n";
   EXPECT_EQ(text.substr(0, std::strlen(expected)), expected);
   EXPECT_NE(text.find(" depth bits, 8 stencil bits\nCreating a new rendering context...\n"
                       "Making the new rendering context current...\nOpenGL driver information:\n  Vendor: "),
             std::string::npos)
      << text;
   EXPECT_NE(text.find("OpenGL Init: Enabled Extensions\n"), std::string::npos);
   EXPECT_NE(text.find("OpenGL Init: Disabled Extensions\n"), std::string::npos);

   EXPECT_EQ(Platform::getWindowTitle(), "Display Test");
   // The drawable size is compared with a depth field of 0; only width and height are checked
   // here.
   EXPECT_EQ(Platform::getDrawableSize(), (Platform::DisplayMode{800, 600, 0}));
   EXPECT_STREQ(Con::call({"getRes"}), "800 600 32");
   EXPECT_STREQ(Con::call({"getDisplayDeviceList"}), "OpenGL");
   EXPECT_STREQ(Con::getVar("$pref::Video::displayDevice"), "OpenGL");
   EXPECT_STREQ(Con::getVar("$pref::Video::resolution"), "800 600 32");
   EXPECT_TRUE(Con::getBoolVar("$pref::OpenGL::allowTexGen"));
   // The first start profiles the card.
   EXPECT_STRNE(Con::getVar("$pref::Video::profiledVendor"), "");
   // rfind with position 0 is a starts-with test: the driver info string must begin with the
   // vendor that profiling stored.
   EXPECT_EQ(std::string(Con::call({"getVideoDriverInfo"})).rfind(Con::getVar("$pref::Video::profiledVendor"), 0),
             0u);
   EXPECT_TRUE(gGLState.suppARBMultitexture); // any OpenGL of this century
}

TEST_F(OpenGLDisplay, WithoutItsPictureTheLoadingScreenIsTheWaitingColour)
{
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   std::unique_ptr<GBitmap> shot = ScreenShot::captureWindow();
   ASSERT_NE(shot, nullptr);
   EXPECT_EQ(shot->getWidth(), 800u);
   EXPECT_EQ(shot->getHeight(), 600u);
   EXPECT_EQ(pixel(*shot, 0, 0), kLoadingColor);
   // Both opposite corners are checked, so the fill must cover the whole 800x600 drawable.
   EXPECT_EQ(pixel(*shot, 799, 599), kLoadingColor);
   // "Please wait..." in white across the middle.
   int white = 0;
   // Scans a 200x40 block around the centre, which is 8000 pixels. Requiring more than 100 pure
   // white pixels detects the text without depending on the font's exact shape.
   for (uint32_t x = 300; x < 500; ++x)
      for (uint32_t y = 280; y < 320; ++y)
         white += pixel(*shot, x, y) == Color{255, 255, 255, 255};
   EXPECT_GT(white, 100);
}

TEST_F(OpenGLDisplay, TheLoadingPictureIsDrawnAtTheTopLeft)
{
   // A 16x8 RGB bitmap: 3 bytes per pixel and 384 bytes in all, filled first with one colour.
   GBitmap picture(16, 8, false, GBitmap::FormatRGB);
   for (uint32_t i = 0; i < 16 * 8; ++i)
   {
      uint8_t* p = picture.getBits() + i * 3;
      p[0] = 200;
      p[1] = 100;
      p[2] = 50;
   }
   // A white top half shows which way up the picture is.
   std::fill_n(picture.getBits(), 16 * 4 * 3, 255);
   // Relative to the working directory; the display is expected to pick up loading_api.jpg from
   // this path when it starts.
   std::filesystem::create_directories("game/res/images");
   {
      FileStream out;
      ASSERT_TRUE(out.open("game/res/images/loading_api.jpg", FileStream::ModeWrite));
      // Quality 100 keeps the JPEG error within the 12-per-channel tolerance used below.
      // jpegQuality is a static shared by all bitmaps, so it is set back to 90 straight after
      // writing.
      GBitmap::jpegQuality = 100;
      ASSERT_TRUE(picture.writeJPEG(out));
      GBitmap::jpegQuality = 90;
   }
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   std::unique_ptr<GBitmap> shot = ScreenShot::captureWindow();
   ASSERT_NE(shot, nullptr);
   // Compares only the three colour channels, each within 12, and ignores alpha.
   auto near = [](Color a, Color b) {
      for (int i = 0; i < 3; ++i)
         if (std::abs(int(a[size_t(i)]) - int(b[size_t(i)])) > 12)
            return false;
      return true;
   };
   EXPECT_TRUE(near(pixel(*shot, 3, 0), {255, 255, 255, 255}));
   EXPECT_TRUE(near(pixel(*shot, 12, 2), {255, 255, 255, 255}));
   EXPECT_TRUE(near(pixel(*shot, 8, 5), {200, 100, 50, 255}));
   EXPECT_TRUE(near(pixel(*shot, 15, 7), {200, 100, 50, 255}));
   // Just right of and just below the 16x8 picture the screen is expected to be black, which
   // proves the picture is drawn at its own size at the top left.
   EXPECT_EQ(pixel(*shot, 16, 0), (Color{0, 0, 0, 255}));
   EXPECT_EQ(pixel(*shot, 0, 8), (Color{0, 0, 0, 255}));
}

TEST_F(OpenGLDisplay, ModeRequestsAreBentToWhatTheDisplayAllows)
{
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   Platform::DisplayMode desktop = Platform::getDesktopMode();
   ConsoleCapture log;

   // A window as large as the desktop becomes the largest listed mode that fits.
   EXPECT_STREQ(Con::call({"setRes", std::to_string(desktop.width).c_str(), std::to_string(desktop.height).c_str()}),
                "1");
   // setRes still returns "1" here; the refusal appears only in the log, and the mode is bent
   // instead.
   EXPECT_NE(log.text().find("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in "
                             "windowed mode!"),
             std::string::npos);
   const auto& list = Video::state().current->getResolutionList();
   DisplayDevice::Resolution fit;
   // Keeps the last listed mode strictly smaller than the desktop in both dimensions. This relies
   // on the list running smallest first, as buildResolutionList produces it.
   for (const auto& r : list)
      if (r.width < desktop.width && r.height < desktop.height)
         fit = r;
   EXPECT_EQ(Video::state().width, fit.width);
   EXPECT_EQ(Video::state().height, fit.height);

   log.clear();
   // Below the 640x480 floor the request is refused outright with "0", not bent.
   EXPECT_STREQ(Con::call({"setRes", "320", "240"}), "0");
   EXPECT_NE(log.text().find("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!"), std::string::npos);

   log.clear();
   EXPECT_STREQ(Con::call({"setRes", "640", "480", "24"}), "1");
   // The 24 requested for a window is not honoured; getRes reports the desktop's depth.
   EXPECT_STREQ(Con::call({"getRes"}), ("640 480 " + std::to_string(desktop.bitsPerPixel)).c_str());
   EXPECT_EQ(Platform::getDrawableSize(), (Platform::DisplayMode{640, 480, 0}));
   EXPECT_NE(log.text().find("Setting screen mode to 640x480x"), std::string::npos);
   // The same mode again changes nothing.
   log.clear();
   EXPECT_STREQ(Con::call({"setRes", "640", "480"}), "1");
   // An identical request logs nothing at all, so the mode is not set again.
   EXPECT_EQ(log.text(), "");
}

TEST_F(OpenGLDisplay, FullScreenInSafeModeRebuildsTheWindowAndItsTextures)
{
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   // Safe mode is switched on only after the windowed start, so just the switch to full screen
   // takes the rebuild path checked below.
   Con::setVar("$pref::Video::safeModeOn", "1");
   ConsoleCapture log;
   EXPECT_STREQ(Con::call({"setScreenMode", "1000", "700", "32", "1"}), "1");
   EXPECT_STREQ(Con::call({"isFullScreen"}), "1");
   EXPECT_TRUE(Con::getBoolVar("$pref::Video::fullScreen"));
   Platform::DisplayMode desktop = Platform::getDesktopMode();
   // The offscreen display has one mode: the desktop's.
   EXPECT_EQ(std::string(Con::call({"getRes"})), std::to_string(desktop.width) + " " +
                                                    std::to_string(desktop.height) + " " +
                                                    std::to_string(desktop.bitsPerPixel));
   // In safe mode the switch tears everything down in this order: textures and context go before
   // the display settings change, and a new window and context come up before the texture manager
   // returns. linesWith keeps only these lines, in log order.
   EXPECT_EQ(linesWith(log, {"texture manager", "rendering context", "window", "display settings"}),
             (std::vector<std::string>{
                "Killing the texture manager...",
                "Making the rendering context not current...",
                "Deleting the rendering context...",
                "Changing the display settings to " + std::to_string(desktop.width) + "x" +
                   std::to_string(desktop.height) + "x" + std::to_string(desktop.bitsPerPixel) + "...",
                "Creating a new full-screen window...",
                "Creating a new rendering context...",
                "Making the new rendering context current...",
                "Resurrecting the texture manager...",
             }));
   // One full-screen switch gives exactly one loss and one restore notice to the game object.
   EXPECT_EQ(game.lost, 1);
   EXPECT_EQ(game.restored, 1);

   EXPECT_STREQ(Con::call({"switchBitDepth"}), "1"); // no 16-bit modes here: the nearest is the same mode
   EXPECT_STREQ(Con::call({"toggleFullScreen"}), "1");
   EXPECT_STREQ(Con::call({"isFullScreen"}), "0");
   // Going back to a window rebuilds as well, so each count steps to 2.
   EXPECT_EQ(game.lost, 2);
   EXPECT_EQ(game.restored, 2);
}

TEST_F(OpenGLDisplay, GammaAndSyncAnswerForTheOffscreenDisplay)
{
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   float gamma = 0.0f;
   // The offscreen display has no gamma ramp.
   EXPECT_FALSE(Video::state().current->getGammaCorrection(gamma));
   EXPECT_FALSE(Video::state().current->setGammaCorrection(1.0f));
   // setVerticalSync answers "1" only when the driver reported swap-interval support during the
   // extension probe.
   EXPECT_EQ(std::string(Con::call({"setVerticalSync", "0"})), gGLState.suppSwapInterval ? "1" : "0");
}

TEST_F(OpenGLDisplay, ScreenShotsAreWrittenAsJpegOnlyWhenAskedExactly)
{
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   // The format argument is matched exactly: "JPEG" writes a JPEG, while lowercase "jpeg" falls
   // back to PNG, which is why shot.png is read back with readPNG.
   Con::call({"screenShot", "shot.jpg", "JPEG"});
   Con::call({"screenShot", "shot.png", "jpeg"});
   struct Case
   {
      const char* file;
      bool (GBitmap::*read)(Stream&);
      // JPEG is lossy, so it is allowed 6 per channel; the PNG must match exactly.
      int tolerance;
   } cases[] = {
      {"shot.jpg", &GBitmap::readJPEG, 6},
      {"shot.png", &GBitmap::readPNG, 0},
   };
   for (const Case& c : cases)
   {
      FileStream in;
      ASSERT_TRUE(in.open(c.file, FileStream::ModeRead)) << c.file;
      GBitmap shot;
      ASSERT_TRUE((shot.*c.read)(in)) << c.file;
      EXPECT_EQ(shot.getWidth(), 800u);
      EXPECT_EQ(shot.getHeight(), 600u);
      // Corners plus one point at y=100, away from the white text near the middle, so every sample
      // should be the loading colour.
      for (auto [x, y] : {std::pair{0u, 0u}, {799u, 0u}, {0u, 599u}, {400u, 100u}})
      {
         Color got = pixel(shot, x, y);
         for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], kLoadingColor[i], c.tolerance) << c.file << " " << x << "," << y;
      }
   }

   // With the window gone, the screenShot command logs a message containing "no window" and must
   // not create the file.
   Platform::destroyGameWindow();
   ConsoleCapture log;
   Con::call({"screenShot", "none.png", "PNG"});
   EXPECT_NE(log.text().find("no window"), std::string::npos);
   EXPECT_FALSE(std::filesystem::exists("none.png"));
}

TEST_F(OpenGLDisplay, ExtensionProbePublishesWhatTheDriverOffers)
{
   // Both forced-texture preferences are set before start so the probe's correction of them can be
   // observed.
   Con::setVar("$pref::OpenGL::forcePalettedTexture", "1");
   Con::setVar("$pref::OpenGL::force16BitTexture", "0");
   ConsoleCapture log;
   ASSERT_TRUE(Video::startFromCanvas("Display Test"));
   // Each script global mirrors the matching gGLState flag that the extension probe filled in.
   EXPECT_EQ(Con::getBoolVar("$FogCoordSupported"), gGLState.suppFogCoord);
   EXPECT_EQ(Con::getBoolVar("$TextureCompressionSupported"), gGLState.suppTextureCompression);
   EXPECT_EQ(Con::getBoolVar("$AnisotropySupported"), gGLState.suppTexAnisotropic);
   EXPECT_EQ(Con::getBoolVar("$PalettedTextureSupported"), gGLState.suppPalettedTexture);
   EXPECT_EQ(Con::getBoolVar("$SwapIntervalSupported"), gGLState.suppSwapInterval);
   if (gGLState.suppARBMultitexture)
   {
      EXPECT_NE(gGLState.glActiveTextureARB, nullptr);
      // When multitexture is present, the enabled-extension list names it together with the unit
      // count the probe stored.
      EXPECT_NE(log.text().find("  ARB_multitexture (Max Texture Units: " + std::to_string(gGLState.maxTextureUnits) +
                                ")\n"),
                std::string::npos);
   }
   // Paletted textures cannot be forced where the driver has none.
   if (!gGLState.suppPalettedTexture)
   {
      EXPECT_EQ(gGLState.glColorTableEXT, nullptr);
      EXPECT_FALSE(Con::getBoolVar("$pref::OpenGL::forcePalettedTexture"));
      EXPECT_TRUE(Con::getBoolVar("$pref::OpenGL::force16BitTexture"));
      // The log must hold a warning line consisting exactly of the extension name, indented two
      // spaces.
      bool warned = false;
      for (const auto& line : log.lines())
         warned |= line.level == Con::LevelWarning && line.text == "  EXT_paletted_texture";
      EXPECT_TRUE(warned);
   }
}
