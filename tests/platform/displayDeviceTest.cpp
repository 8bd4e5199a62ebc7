// The video layer's rules, driven through stand-in devices that record what
// they are asked to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/strConvert.h"
#include "game/gameInterface.h"
#include "platform/displayDevice.h"
#include "platform/sdl/sdlOGLVideo.h"
#include "platform/video.h"
#include "support/consoleCapture.h"

namespace
{
using Resolution = DisplayDevice::Resolution;

// One ordered record shared by every device and the texture watcher. Tests compare it as a whole
// to check both which calls were made and their order. A function-local static lets the devices
// and the watcher reach it without being wired together.
std::vector<std::string>& journal()
{
   static std::vector<std::string> calls;
   return calls;
}

// A display device that appends each call it receives to the journal, prefixed with its own name.
// Successful activation and mode setting report the new mode through Video::setCurrentMode, so the
// layer's current width, height, depth and full-screen flag follow the requests.
class FakeDevice : public DisplayDevice
{
public:
   explicit FakeDevice(const char* name, std::vector<Resolution> list = {})
   {
      mDeviceName = name;
      mResolutionList = std::move(list);
   }

   void initDevice() override {}
   bool activateDevice(int w, int h, int bpp, bool fs) override
   {
      note(StrConvert::formatString("activate %d %d %d %d", w, h, bpp, fs ? 1 : 0));
      // A refused activation is still journaled, so tests can see that it was attempted.
      if (!activateWorks)
         return false;
      Video::setCurrentMode(w, h, bpp, fs);
      return true;
   }
   void shutdownDevice() override { note("shutdown"); }
   bool setScreenMode(int w, int h, int bpp, bool fs, bool, bool) override
   {
      // The " (changing)" suffix records whether the layer had modeChanging set during the call;
      // the resolution test expects it on every mode set and cleared afterwards.
      note(StrConvert::formatString("mode %d %d %d %d%s", w, h, bpp, fs ? 1 : 0,
                                    Video::state().modeChanging ? " (changing)" : ""));
      Video::setCurrentMode(w, h, bpp, fs);
      return true;
   }
   void swapBuffers() override {}
   std::string getDriverInfo() override { return "vendor\trenderer\tversion\textensions"; }
   bool getGammaCorrection(float& g) override
   {
      note("get gamma");
      // The reported exponent is written even when hasGamma is false, but the false result tells
      // the layer not to use it.
      g = deviceGamma;
      return hasGamma;
   }
   bool setGammaCorrection(float g) override
   {
      note(StrConvert::formatString("set gamma %.2f", g));
      return hasGamma;
   }
   bool setVerticalSync(bool on) override
   {
      note(on ? "vsync on" : "vsync off");
      return true;
   }

   void note(const std::string& what) { journal().push_back(mDeviceName + ": " + what); }

   // These three let a test make activation fail, remove gamma support, or change the exponent the
   // device reports (1.8 unless changed).
   bool activateWorks = true;
   bool hasGamma = true;
   float deviceGamma = 1.8f;
};

/// The application object's side: texture loss and the activation hooks.
class TextureWatcher : public GameInterface
{
public:
   void onTexturesLost() override { journal().push_back("textures lost"); }
   void onTexturesRestored() override { journal().push_back("textures restored"); }
};

class VideoLayer : public ::testing::Test
{
protected:
   // Both devices are allowed, OpenGL is preferred and the preference is marked applied. The
   // preferred resolution is 1024x768x32, which is the mode the fallback cases activate with.
   void SetUp() override
   {
      reset();
      for (const char* pref : {"allowOpenGL", "allowD3D", "preferOpenGL", "appliedPref"})
         Con::setVar((std::string("$pref::Video::") + pref).c_str(), "1");
      Con::setVar("$pref::Video::resolution", "1024 768 32");
      Con::setVar("$pref::Video::fullScreen", "");
      Con::setVar("$pref::Video::clipHigh", "0");
      Con::setVar("$pref::Video::only16", "0");
   }
   void TearDown() override
   {
      reset();
      // The hooks are process-wide, so they are cleared to keep the two tests that set them from
      // affecting the rest.
      Video::setActivationHooks(nullptr, nullptr);
   }
   static void reset()
   {
      // Devices are destroyed first and the journal is cleared last, so shutdown entries written
      // during destroy do not carry into the next case.
      Video::destroy();
      Video::state() = VideoState{};
      journal().clear();
   }

   FakeDevice* install(const char* name, std::vector<Resolution> list = {})
   {
      // Ownership moves to the video layer; the returned pointer is used only to adjust the device
      // while the layer holds it.
      auto device = std::make_unique<FakeDevice>(name, std::move(list));
      FakeDevice* raw = device.get();
      Video::installDevice(std::move(device));
      return raw;
   }

   /// OpenGL current, windowed 800 x 600 x 32, journal cleared.
   FakeDevice* startWindowed(std::vector<Resolution> list = {})
   {
      FakeDevice* gl = install("OpenGL", std::move(list));
      // Activation reads the gamma here, before the journal is cleared, so later gamma calls start
      // from the exponent 1.8.
      EXPECT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
      journal().clear();
      return gl;
   }

   TextureWatcher game;
};
} // namespace

TEST_F(VideoLayer, PreferenceRulesChooseTheDeviceToActivate)
{
   struct Case
   {
      const char* name;
      bool withD3D;
      // Four characters in the order of the comment, '1' meaning true. For example, "0110" means
      // OpenGL is not allowed, D3D is allowed, OpenGL is preferred and the preference is not yet
      // applied.
      const char* prefs; // allowOpenGL allowD3D preferOpenGL appliedPref
      const char* request;
      const char* activated;
      const char* devicesAfter;
      // What $pref::Video::appliedPref must read after the call.
      bool appliedAfter;
   } cases[] = {
      {"OpenGL refused: an OpenGL request goes to D3D in the preferred mode", true, "0110", "OpenGL",
       "D3D: activate 1024 768 32 1", "OpenGL\tD3D", false},
      {"OpenGL refused: other requests drop the OpenGL device", true, "0110", "D3D", "D3D: activate 640 480 16 0",
       "D3D", false},
      {"OpenGL refused without D3D: OpenGL stays", false, "0000", "OpenGL", "OpenGL: activate 640 480 16 0",
       "OpenGL", true},
      {"D3D preferred over OpenGL on the first start", true, "1100", "OpenGL", "D3D: activate 1024 768 32 1",
       "OpenGL\tD3D", true},
      {"once applied, OpenGL is kept", true, "1101", "OpenGL", "OpenGL: activate 640 480 16 0", "OpenGL\tD3D",
       true},
      {"OpenGL preferred", true, "1110", "OpenGL", "OpenGL: activate 640 480 16 0", "OpenGL\tD3D", true},
      {"D3D refused: a D3D request goes to OpenGL in the preferred mode", true, "1010", "D3D",
       "OpenGL: activate 1024 768 32 1", "OpenGL\tD3D", false},
      {"D3D refused: other requests drop the D3D device", true, "1010", "OpenGL", "OpenGL: activate 640 480 16 0",
       "OpenGL", false},
   };
   for (const Case& c : cases)
   {
      reset();
      install("OpenGL");
      if (c.withD3D)
         install("D3D");
      const char* names[] = {"allowOpenGL", "allowD3D", "preferOpenGL", "appliedPref"};
      for (int i = 0; i < 4; ++i)
         Con::setBoolVar((std::string("$pref::Video::") + names[i]).c_str(), c.prefs[i] == '1');

      // setDevice reports success in every case, even when a different device from the one
      // requested was activated.
      EXPECT_TRUE(Video::setDevice(c.request, 640, 480, 16, false)) << c.name;
      ASSERT_FALSE(journal().empty()) << c.name;
      // Only the first journal entry is compared; it names the device that was actually activated
      // and its mode.
      EXPECT_EQ(journal().front(), c.activated) << c.name;
      EXPECT_STREQ(Con::call({"getDisplayDeviceList"}), c.devicesAfter) << c.name;
      EXPECT_EQ(Con::getBoolVar("$pref::Video::appliedPref"), c.appliedAfter) << c.name;
   }
}

TEST_F(VideoLayer, UnknownDevicesAreReportedAndRefused)
{
   install("OpenGL");
   ConsoleCapture log;
   EXPECT_FALSE(Video::setDevice("Voodoo2", 640, 480, 16, true));
   EXPECT_STREQ(Con::call({"setDisplayDevice", "Glide"}), "0");
   EXPECT_STREQ(Con::call({"isDeviceFullScreenOnly", "D3D"}), "0");
   EXPECT_STREQ(Con::call({"getResolutionList", "D3D"}), "");
   std::vector<std::string> warnings;
   for (const auto& line : log.lines())
      if (line.level == Con::LevelWarning)
         warnings.push_back(line.text);
   // Each lookup of an unknown name logs its own warning. Both D3D queries therefore give two
   // identical lines, and no device is touched.
   EXPECT_EQ(warnings, (std::vector<std::string>{"\"Voodoo2\" display device not found!",
                                                  "\"Glide\" display device not found!",
                                                  "\"D3D\" display device not found!",
                                                  "\"D3D\" display device not found!"}));
   EXPECT_TRUE(journal().empty());
}

TEST_F(VideoLayer, SwitchingDevicesShutsTheOldOneDownAndBringsTexturesBack)
{
   install("OpenGL");
   install("D3D");
   // A script function that counts its calls, so the test can see the canvas reset after every
   // successful activation.
   Con::evalText("function resetCanvas() { $canvasResets++; }");
   Con::setVar("$canvasResets", "0");
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   EXPECT_EQ(Con::getIntVar("$canvasResets"), 1);
   journal().clear();

   ConsoleCapture log;
   // Omitted values are the current ones.
   EXPECT_STREQ(Con::call({"setDisplayDevice", "D3D"}), "1");
   // Textures are lost before the old device shuts down and restored after the new one activates.
   // The gamma read on the first activation (1.8) is then applied to the new device.
   EXPECT_EQ(journal(), (std::vector<std::string>{"textures lost", "OpenGL: shutdown", "D3D: activate 800 600 32 0",
                                                   "textures restored", "D3D: set gamma 1.80"}));
   EXPECT_NE(log.text().find("Deactivating the previous display device...\nActivating the D3D display device..."),
             std::string::npos)
      << log.text();
   EXPECT_EQ(Con::getIntVar("$canvasResets"), 2);
   EXPECT_EQ(Video::state().current->getName(), "D3D");
   // Replaced by an empty body so the counting function does not carry into other tests.
   Con::evalText("function resetCanvas() {}");
}

TEST_F(VideoLayer, AFailedActivationLeavesNoCurrentDevice)
{
   FakeDevice* gl = install("OpenGL");
   gl->activateWorks = false;
   EXPECT_FALSE(Video::setDevice("OpenGL", 800, 600, 32, false));
   // A failed activation leaves no current device, and every console function that needs one then
   // answers "0" or an empty string.
   EXPECT_EQ(Video::state().current, nullptr);
   EXPECT_STREQ(Con::call({"setRes", "800", "600"}), "0");
   EXPECT_STREQ(Con::call({"toggleFullScreen"}), "0");
   EXPECT_STREQ(Con::call({"setVerticalSync", "1"}), "0");
   EXPECT_STREQ(Con::call({"getVideoDriverInfo"}), "");
}

TEST_F(VideoLayer, TexturesLostInAFailedSwitchComeBackWithTheNextDevice)
{
   install("OpenGL");
   install("D3D")->activateWorks = false;
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   journal().clear();
   EXPECT_FALSE(Video::setDevice("D3D", 800, 600, 32, false));
   EXPECT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   // Only one "textures lost" appears: the failed switch to D3D lost them, and they come back only
   // after OpenGL activates again.
   EXPECT_EQ(journal(), (std::vector<std::string>{"textures lost", "OpenGL: shutdown", "D3D: activate 800 600 32 0",
                                                   "OpenGL: activate 800 600 32 0", "textures restored",
                                                   "OpenGL: set gamma 1.80"}));
}

TEST_F(VideoLayer, GammaIsTheFirstReadExponentPlusTheScriptsOffset)
{
   startWindowed();
   // The applied exponent is the first read exponent plus an offset of 0.5 minus the script value.
   // For 0.3 the offset is 0.2 and 1.8 + 0.2 gives 2.00. For 0.5 the offset is 0, giving 1.80. 7
   // is clamped to 1, so the offset is -0.5 and 1.3 is applied.
   Con::call({"videoSetGammaCorrection", "0.3"});
   Con::call({"videoSetGammaCorrection", "0.3"}); // unchanged: nothing to do
   Con::call({"videoSetGammaCorrection", "0.5"}); // back to the first exponent
   Con::call({"videoSetGammaCorrection", "7"});   // clamped to 1
   EXPECT_EQ(journal(), (std::vector<std::string>{"OpenGL: set gamma 2.00", "OpenGL: set gamma 1.80",
                                                   "OpenGL: set gamma 1.30"}));
   EXPECT_FLOAT_EQ(Video::state().gammaOffset, -0.5f);
}

TEST_F(VideoLayer, WithoutGammaOnlyTheOffsetIsKept)
{
   FakeDevice* gl = install("OpenGL");
   gl->hasGamma = false;
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   journal().clear();
   Con::call({"videoSetGammaCorrection", "0.25"});
   // With no gamma the exponent is read again on this call, nothing is set, and initialGamma keeps
   // its unset value of -1 while the offset (0.5 - 0.25) is still stored.
   EXPECT_EQ(journal(), (std::vector<std::string>{"OpenGL: get gamma"}));
   EXPECT_FLOAT_EQ(Video::state().gammaOffset, 0.25f);
   EXPECT_EQ(Video::state().initialGamma, -1.0f);
}

TEST_F(VideoLayer, ResolutionFunctionsKeepOrSwitchTheDepth)
{
   startWindowed();
   ConsoleCapture log;
   EXPECT_STREQ(Con::call({"switchBitDepth"}), "0");
   EXPECT_NE(log.text().find("Can only switch bit depth in full-screen mode!"), std::string::npos);
   EXPECT_TRUE(journal().empty());

   EXPECT_STREQ(Con::call({"setRes", "1024", "768", "24"}), "1");
   EXPECT_STREQ(Con::call({"setRes", "640", "480"}), "1");
   EXPECT_STREQ(Con::call({"setRes", "800", "600", "16"}), "1");
   EXPECT_STREQ(Con::call({"getRes"}), "800 600 16");
   EXPECT_STREQ(Con::call({"setScreenMode", "800", "600", "16", "1"}), "1");
   // In full screen the 16-bit mode switches to 32 bits at the same size.
   EXPECT_STREQ(Con::call({"switchBitDepth"}), "1");
   EXPECT_STREQ(Con::call({"isFullScreen"}), "1");
   EXPECT_STREQ(Con::call({"toggleFullScreen"}), "1");
   EXPECT_EQ(journal(), (std::vector<std::string>{
                           "OpenGL: mode 1024 768 32 0 (changing)",
                           "OpenGL: mode 640 480 32 0 (changing)",
                           "OpenGL: mode 800 600 16 0 (changing)",
                           "OpenGL: mode 800 600 16 1 (changing)",
                           "OpenGL: mode 800 600 32 1 (changing)",
                           "OpenGL: mode 800 600 32 0 (changing)",
                        }));
   EXPECT_FALSE(Video::state().modeChanging);
}

// The list is walked only among entries of the current depth, 32 here, so the 800x600x16 entry is
// skipped in both directions.
TEST_F(VideoLayer, PreviousAndNextResolutionWalkTheListAtTheCurrentDepth)
{
   startWindowed({{640, 480, 32}, {800, 600, 16}, {800, 600, 32}, {1024, 768, 32}, {1280, 1024, 32}});
   EXPECT_STREQ(Con::call({"nextResolution"}), "1");
   EXPECT_STREQ(Con::call({"getRes"}), "1024 768 32");
   EXPECT_STREQ(Con::call({"nextResolution"}), "1");
   EXPECT_STREQ(Con::call({"getRes"}), "1280 1024 32");
   EXPECT_STREQ(Con::call({"prevResolution"}), "1");
   EXPECT_STREQ(Con::call({"getRes"}), "1024 768 32");
   EXPECT_STREQ(Con::call({"prevResolution"}), "1");
   EXPECT_STREQ(Con::call({"getRes"}), "800 600 32");
   EXPECT_STREQ(Con::call({"prevResolution"}), "1");
   EXPECT_STREQ(Con::call({"getRes"}), "640 480 32");
}

TEST_F(VideoLayer, ResolutionListIsFilteredForGoodAndTabSeparated)
{
   install("OpenGL", {{640, 480, 16}, {640, 480, 32}, {1152, 864, 32}, {1280, 1024, 32}, {1600, 900, 16}});
   EXPECT_STREQ(Con::call({"getResolutionList", "OpenGL"}),
                "640 480 16\t640 480 32\t1152 864 32\t1280 1024 32\t1600 900 16");
   Con::setVar("$pref::Video::clipHigh", "1");
   // With clipHigh, the entries above 1152x864 (1280x1024 and 1600x900) are dropped from the list.
   EXPECT_STREQ(Con::call({"getResolutionList", "OpenGL"}), "640 480 16\t640 480 32\t1152 864 32");
   Con::setVar("$pref::Video::clipHigh", "0");
   Con::setVar("$pref::Video::only16", "1");
   // With only16, just the 16-bit entries that also pass the other filters remain.
   EXPECT_STREQ(Con::call({"getResolutionList", "OpenGL"}), "640 480 16");
   Con::setVar("$pref::Video::only16", "0");
   EXPECT_STREQ(Con::call({"getResolutionList", "OpenGL"}), "640 480 16");
}

TEST_F(VideoLayer, FullScreenRequestsTakeTheNearestListedMode)
{
   // The entry marked true is window-only and never chosen for full screen.
   FakeDevice device("OpenGL", {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {1024, 768, 32},
                                {960, 720, 32, true}, {1152, 864, 32}});
   struct Case
   {
      int w, h, bpp;
      int ew, eh, ebpp;
   } cases[] = {
      {1024, 768, 32, 1024, 768, 32},  // listed
      {1000, 700, 32, 1024, 768, 32},  // 92 away; the window-only 960x720 is not a display mode
      {1000, 700, 16, 1024, 768, 16},  // ties with 1024x768x32 lost on depth
      {900, 675, 32, 800, 600, 16},    // 175 + 1 against 1024x768x32's 217
      {912, 684, 16, 800, 600, 16},    // 196 each way: the first listed wins
   };
   for (const Case& c : cases)
   {
      Resolution chosen;
      ASSERT_TRUE(device.findFullScreenMode(c.w, c.h, c.bpp, chosen));
      EXPECT_EQ(chosen.width, c.ew) << c.w << "x" << c.h;
      EXPECT_EQ(chosen.height, c.eh) << c.w << "x" << c.h;
      EXPECT_EQ(chosen.bpp, c.ebpp) << c.w << "x" << c.h;
   }
   // A device whose only mode is window-only has no full-screen mode to offer, so the search
   // fails.
   FakeDevice empty("OpenGL", {{800, 600, 32, true}});
   Resolution chosen;
   EXPECT_FALSE(empty.findFullScreenMode(800, 600, 32, chosen));
}

TEST_F(VideoLayer, LosingTheDisplayInAWindowTouchesNothing)
{
   static std::vector<std::string> hooks;
   hooks.clear();
   // The deactivate hook is told whether the layer is suppressing; the recorded string keeps that
   // visible.
   Video::setActivationHooks([](bool suppress) { hooks.push_back(suppress ? "deactivate suppressing" : "deactivate"); },
                             [] {
                                hooks.push_back("reactivate");
                                return true;
                             });
   startWindowed();
   Video::deactivate();
   EXPECT_TRUE(Video::reactivate());
   // In a window, losing and regaining the display runs only the hooks; no device or texture calls
   // reach the journal.
   EXPECT_TRUE(journal().empty());
   EXPECT_EQ(hooks, (std::vector<std::string>{"deactivate", "reactivate"}));
}

TEST_F(VideoLayer, LosingTheDisplayInFullScreenShutsDownAndRegainingRestores)
{
   static std::vector<std::string> hooks;
   hooks.clear();
   Video::setActivationHooks([](bool suppress) { hooks.push_back(suppress ? "deactivate suppressing" : "deactivate"); },
                             [] {
                                hooks.push_back("reactivate");
                                return false;
                             });
   install("OpenGL");
   ASSERT_TRUE(Video::setDevice("OpenGL", 1024, 768, 16, true));
   // The offset becomes 0.5 - 0.4 = 0.1, so restoring later applies 1.8 + 0.1 = 1.90.
   Con::call({"videoSetGammaCorrection", "0.4"});
   journal().clear();

   Video::deactivate();
   EXPECT_EQ(journal(), (std::vector<std::string>{"textures lost", "OpenGL: shutdown"}));
   journal().clear();
   // Another window of the game gaining focus is not the display coming back twice.
   EXPECT_FALSE(Video::reactivate());
   EXPECT_FALSE(Video::reactivate());
   EXPECT_EQ(journal(), (std::vector<std::string>{"OpenGL: activate 1024 768 16 1", "textures restored",
                                                   "OpenGL: set gamma 1.90"}));
   EXPECT_EQ(hooks, (std::vector<std::string>{"deactivate suppressing", "reactivate", "reactivate"}));

   // While a mode change is under way neither direction does anything.
   journal().clear();
   hooks.clear();
   {
      // While this object lives, deactivate does nothing and reactivate returns true without
      // calling the device or the hooks.
      Video::ModeChange change;
      Video::deactivate();
      EXPECT_TRUE(Video::reactivate());
   }
   EXPECT_TRUE(journal().empty());
   EXPECT_TRUE(hooks.empty());
}

// buildResolutionList keeps only modes at the desktop depth, drops those below 640x480 and any
// duplicates, and sorts the rest smallest first. A display reporting at most one mode also gets
// the standard sizes below the desktop, marked window-only ("w").
TEST(OpenGLDeviceModes, ListKeepsUsableModesAtTheDesktopDepthSmallestFirst)
{
   auto text = [](const std::vector<Resolution>& list) {
      std::string out;
      for (const Resolution& r : list)
         out += StrConvert::formatString("%dx%dx%d%s ", r.width, r.height, r.bpp, r.windowedOnly ? "w" : "");
      return out;
   };
   // A real display: its own modes only, too small ones and other depths dropped, no duplicates.
   EXPECT_EQ(text(OpenGLDevice::buildResolutionList(
                {{1920, 1080, 32}, {1280, 1024, 32}, {1280, 1024, 32}, {1280, 1024, 16}, {800, 600, 32},
                 {640, 400, 32}, {320, 240, 32}},
                {1920, 1080, 32})),
             "800x600x32 1280x1024x32 1920x1080x32 ");
   // A display with one mode also offers the standard sizes that fit in a window.
   EXPECT_EQ(text(OpenGLDevice::buildResolutionList({{1024, 768, 32}}, {1024, 768, 32})),
             "640x480x32w 800x600x32w 1024x768x32 ");
   // An empty mode list still yields the desktop mode, with the standard window-only sizes at the
   // desktop's 16-bit depth.
   EXPECT_EQ(text(OpenGLDevice::buildResolutionList({}, {1280, 1024, 16})),
             "640x480x16w 800x600x16w 1024x768x16w 1152x864x16w 1280x1024x16 ");
}

TEST(VideoPreferences, ResolutionTextIsSplitAtBlanksAndXs)
{
   struct Case
   {
      const char* text;
      int w, h, bpp;
   } cases[] = {
      {"800 600 32", 800, 600, 32}, {"1024x768x16", 1024, 768, 16}, {"  1280 x 1024 x 32", 1280, 1024, 32},
      {"640 480", 640, 480, 16},     {"", 800, 600, 16},             {"1152", 1152, 600, 16},
   };
   for (const Case& c : cases)
   {
      // Fields the text leaves out keep these incoming values. "640 480" therefore keeps depth 16,
      // "" keeps all three values, and "1152" changes only the width.
      int w = 800, h = 600, bpp = 16;
      Video::parseResolution(c.text, w, h, bpp);
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
      EXPECT_EQ(bpp, c.bpp) << c.text;
   }
}
