/*
 * Runs the SDL platform layer on SDL's offscreen video driver, starting it before every test and
 * shutting it down after. The tests cover the script variable set at start, game window and GL
 * context creation, desktop mode reporting, cursor clipping through console commands, and the
 * event pump. For the pump, SDL events are pushed onto SDL's queue, Platform::process drains them,
 * and an EventRecorder collects the engine events they become, in order.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "platform/platform.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/eventRecorder.h"

namespace
{
class SdlPlatform : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Set before platformStart so SDL's video init picks the offscreen driver and the tests need
      // no display.
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      platformStart();
   }
   void TearDown() override { platformShutdown(); }

   // A failed ASSERT here returns only from push, so the calling test goes on after logging the
   // failure.
   static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
   static SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode)
   {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = scancode;
      e.key.keysym.sym = keycode;
      // Num lock is on for every key event so keypad keys keep their keypad meaning, as keypad
      // enter must map to NumpadEnter below.
      e.key.keysym.mod = KMOD_NUM;
      return e;
   }
};
} // namespace

TEST_F(SdlPlatform, StartSetsThePlatformNameScriptsTest)
{
   EXPECT_STREQ(Con::getVar("$platform"), "windows");
}

TEST_F(SdlPlatform, GameWindowHasACurrentGLContext)
{
   ASSERT_TRUE(createGameWindow(320, 240, false));
   EXPECT_TRUE(Platform::hasGameWindow());
   const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
   ASSERT_NE(version, nullptr);
   // atof reads the leading number of the version string, so "4.6 ..." compares as 4.6 against the
   // 2.1 minimum.
   EXPECT_GE(std::atof(version), 2.1);
   GLint depth = 0, stencil = 0;
   SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
   SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
   EXPECT_GE(depth, 24);
   EXPECT_GE(stencil, 8);
   // The drawable matches the requested 320 by 240; the bits-per-pixel field is 0 here.
   EXPECT_EQ(Platform::getDrawableSize(), (Platform::DisplayMode{320, 240, 0}));
   Platform::setWindowTitle("Test Title");
   EXPECT_EQ(Platform::getWindowTitle(), "Test Title");
   Platform::swapBuffers();
   Platform::destroyGameWindow();
   EXPECT_FALSE(Platform::hasGameWindow());
}

TEST_F(SdlPlatform, DesktopResolutionReportsTwentyFourBitsAsThirtyTwo)
{
   Platform::DisplayMode desktop = Platform::getDesktopMode();
   EXPECT_GT(desktop.width, 0);
   EXPECT_GT(desktop.height, 0);
   // Only 24 is ruled out; the console reply must then carry the same three numbers separated by
   // spaces.
   EXPECT_NE(desktop.bitsPerPixel, 24);
   std::string expected = std::to_string(desktop.width) + " " + std::to_string(desktop.height) + " " +
                          std::to_string(desktop.bitsPerPixel);
   EXPECT_EQ(std::string(Con::call({"getDesktopResolution"})), expected);
}

TEST_F(SdlPlatform, PumpTurnsWindowSystemInputIntoEngineEvents)
{
   EventRecorder game;
   // Right control is pressed first so every later event shows RCtrl in its modifier, including
   // the mouse records.
   push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL));
   push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER));

   SDL_Event move{};
   move.type = SDL_MOUSEMOTION;
   move.motion.x = 5;
   move.motion.y = 7;
   push(move);

   SDL_Event click{};
   click.type = SDL_MOUSEBUTTONDOWN;
   click.button.button = SDL_BUTTON_MIDDLE;
   click.button.state = SDL_PRESSED;
   push(click);

   SDL_Event wheel{};
   wheel.type = SDL_MOUSEWHEEL;
   wheel.wheel.y = -1;
   wheel.wheel.preciseY = -1.0f;
   push(wheel);
   wheel.wheel.y = 0;
   wheel.wheel.preciseY = 0.5f; // half a notch: nothing
   push(wheel);

   SDL_Event quit{};
   quit.type = SDL_QUIT;
   push(quit);
   push(keyEvent(SDL_KEYUP, SDL_SCANCODE_RCTRL, SDLK_RCTRL)); // left for the next pass

   Platform::process();

   auto inputs = game.recordsOf<InputEventRecord>();
   // Four input records: the two keys, the middle click and one wheel record, since the half-notch
   // scroll makes none and motion arrives as a separate MouseMoveRecord.
   ASSERT_EQ(inputs.size(), 4u);
   EXPECT_EQ(inputs[0].objectInstance, KeyCode::RControl);
   // The control key's own event carries no modifier, unlike the events after it.
   EXPECT_EQ(inputs[0].modifier, 0);
   EXPECT_EQ(inputs[1].objectInstance, KeyCode::NumpadEnter);
   EXPECT_EQ(inputs[1].modifier, InputModifier::RCtrl);
   EXPECT_EQ(inputs[2].objectInstance, MouseButton::Middle);
   EXPECT_EQ(inputs[2].action, InputAction::Make);
   EXPECT_EQ(inputs[2].modifier, InputModifier::RCtrl);
   EXPECT_EQ(inputs[3].objectType, InputObject::ZAxis);
   // One notch down, preciseY -1.0, becomes a value of -120.
   EXPECT_EQ(inputs[3].value, -120.0f);

   auto moves = game.recordsOf<MouseMoveRecord>();
   ASSERT_EQ(moves.size(), 1u);
   EXPECT_EQ(moves[0], (MouseMoveRecord{5, 7, InputModifier::RCtrl}));

   ASSERT_FALSE(game.events.empty());
   // Quit is the last event recorded because the pump stops there, leaving the queued key release
   // unread.
   EXPECT_EQ(game.events.back().type(), EventType::Quit);

   game.events.clear();
   Platform::process();
   auto rest = game.recordsOf<InputEventRecord>();
   ASSERT_EQ(rest.size(), 1u);
   EXPECT_EQ(rest[0].action, InputAction::Break);
   // Once the release is handled, the tracked modifiers are back to 0.
   EXPECT_EQ(Platform::getModifierKeys(), 0);
}

TEST_F(SdlPlatform, PostedQuitArrivesThroughThePump)
{
   EventRecorder game;
   Platform::postQuit();
   Platform::process();
   ASSERT_EQ(game.events.size(), 1u);
   EXPECT_EQ(game.events[0].type(), EventType::Quit);
}

TEST_F(SdlPlatform, CursorClipUsesTheLockRectangleOnlyWhenComplete)
{
   ASSERT_TRUE(createGameWindow(320, 240, false));
   SDL_Window* window = SDL_GL_GetCurrentWindow();
   ASSERT_NE(window, nullptr);

   // Arguments are left, top, right and bottom, so 10, 20, 110, 70 becomes a 100 by 50 rectangle
   // at (10, 20).
   Con::call({"setWinCursorLockRect", "10", "20", "110", "70"});
   EXPECT_EQ(SDL_GetWindowMouseRect(window), nullptr); // locking not enabled yet
   Con::call({"lockWinCursor", "1"});
   const SDL_Rect* clip = SDL_GetWindowMouseRect(window);
   ASSERT_NE(clip, nullptr);
   EXPECT_EQ((std::array{clip->x, clip->y, clip->w, clip->h}), (std::array{10, 20, 100, 50}));

   // Any -1 coordinate makes the rectangle incomplete, and the lock then clips to the whole 320 by
   // 240 window.
   Con::call({"setWinCursorLockRect", "10", "-1", "110", "70"});
   clip = SDL_GetWindowMouseRect(window);
   ASSERT_NE(clip, nullptr);
   EXPECT_EQ((std::array{clip->x, clip->y, clip->w, clip->h}), (std::array{0, 0, 320, 240}));

   Con::call({"lockWinCursor", "0"});
   EXPECT_EQ(SDL_GetWindowMouseRect(window), nullptr);
   // Leaves the lock rectangle unset again.
   Con::call({"setWinCursorLockRect", "-1", "-1", "-1", "-1"});
}
