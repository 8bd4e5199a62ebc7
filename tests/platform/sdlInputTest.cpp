// The input devices through the SDL pump: events pushed into SDL's queue
// come out of Platform::process as engine events, by the device path while a
// device is acquired and by the window path otherwise.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/simFixture.h"
#include "platform/event.h"
#include "platform/eventRecorder.h"
#include "platform/input.h"
#include "platform/keyCharacters.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "sim/actionMap.h"
#include "support/consoleCapture.h"

namespace
{
// Starts the platform with DirectInput allowed but the keyboard, mouse and joystick preferences
// off, so each test enables only what it needs. The offscreen video driver is chosen before
// platformStart, so SDL needs no display.
class SdlInput : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      Con::setBoolVar("$enableDirectInput", true);
      Con::setBoolVar("$pref::Input::KeyboardEnabled", false);
      Con::setBoolVar("$pref::Input::MouseEnabled", false);
      Con::setBoolVar("$pref::Input::JoystickEnabled", false);
      platformStart();
   }
   void TearDown() override
   {
      // Shuts the platform down before the sim fixture, the reverse of SetUp.
      platformShutdown();
      SimFixture::TearDown();
   }

   /// Runs the pump once and hands over what it submitted.
   std::vector<InputEventRecord> pump()
   {
      // Clears earlier submissions, so the result holds only this pass. Non-input records stay in
      // game.events for recordsOf<MouseMoveRecord> checks afterwards.
      game.events.clear();
      Platform::process();
      return game.recordsOf<InputEventRecord>();
   }
   // SDL_PushEvent returns 1 when the event was queued. A failed ASSERT here returns only from
   // this helper.
   static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
   static void pushKey(bool down, SDL_Scancode scancode, SDL_Keycode keycode, bool repeat = false)
   {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.repeat = repeat;
      e.key.keysym.scancode = scancode;
      e.key.keysym.sym = keycode;
      // Every key carries Num Lock as its SDL modifier, yet the expected records show no engine
      // modifier for it.
      e.key.keysym.mod = KMOD_NUM;
      push(e);
   }
   // The preference must be set first, because the fixture starts with the keyboard off.
   static void activateKeyboard()
   {
      Con::setBoolVar("$pref::Input::KeyboardEnabled", true);
      Platform::activateInput();
      ASSERT_TRUE(Platform::inputIsActive());
   }

   EventRecorder game;
};

// One keyboard record: key code, action, engine modifier bits and character. The value is checked
// from the action.
struct Expected
{
   uint16_t object;
   uint8_t action;
   uint8_t modifier;
   uint16_t character;
};

void expectEvents(const std::vector<InputEventRecord>& events, const std::vector<Expected>& expected)
{
   ASSERT_EQ(events.size(), expected.size());
   for (size_t i = 0; i < events.size(); ++i)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].deviceType, InputDeviceType::Keyboard);
      EXPECT_EQ(events[i].objectType, InputObject::Key);
      EXPECT_EQ(events[i].objectInstance, expected[i].object);
      EXPECT_EQ(events[i].action, expected[i].action);
      EXPECT_EQ(events[i].modifier, expected[i].modifier);
      EXPECT_EQ(events[i].character, expected[i].character);
      // A break carries 0; a make or repeat carries 1.
      EXPECT_EQ(events[i].value, expected[i].action == InputAction::Break ? 0.0f : 1.0f);
   }
}
} // namespace

// Restarts inside a capture to see the whole Init block. With every device preference off, the
// keyboard and mouse are still created, but input starts inactive and no joystick is found.
TEST_F(SdlInput, StartPrintsTheInputBlockAndShutdownEndsIt)
{
   platformShutdown();
   ConsoleCapture capture;
   platformStart();
   EXPECT_EQ(capture.text(), "Input Init:\n"
                             "   keyboard0 input device created.\n"
                             "   mouse0 input device created.\n"
                             "   DirectInput enabled.\n"
                             "\n");
   EXPECT_TRUE(Platform::inputIsEnabled());
   EXPECT_FALSE(Platform::inputIsActive());
   EXPECT_EQ(std::string(Con::call({"isJoystickDetected"})), "0");
}

// While acquired, the repeat flag is dropped, and A pressed under left shift gives 'A' with the
// LShift modifier on both make and break. After deactivation, the same pushes come through the
// window path, and the repeat becomes a Repeat action.
TEST_F(SdlInput, AcquiredKeyboardTakesKeysWithoutRepeatsAndTheWindowPathGetsThemBack)
{
   activateKeyboard();
   const uint16_t a = KeyCode::letter('A');
   pushKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
   pushKey(true, SDL_SCANCODE_A, SDLK_a);
   pushKey(true, SDL_SCANCODE_A, SDLK_a, true);
   pushKey(false, SDL_SCANCODE_A, SDLK_a);
   pushKey(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
   pushKey(true, SDL_SCANCODE_A, SDLK_a);
   pushKey(false, SDL_SCANCODE_A, SDLK_a);
   expectEvents(pump(), {
                           {KeyCode::LShift, InputAction::Make, 0, 0},
                           {a, InputAction::Make, InputModifier::LShift, 'A'},
                           {a, InputAction::Break, InputModifier::LShift, 'A'},
                           {KeyCode::LShift, InputAction::Break, 0, 0},
                           {a, InputAction::Make, 0, 'a'},
                           {a, InputAction::Break, 0, 'a'},
                        });

   Con::call({"deactivateKeyboard"});
   pushKey(true, SDL_SCANCODE_A, SDLK_a);
   pushKey(true, SDL_SCANCODE_A, SDLK_a, true);
   pushKey(false, SDL_SCANCODE_A, SDLK_a);
   expectEvents(pump(), {
                           {a, InputAction::Make, 0, 'a'},
                           {a, InputAction::Repeat, 0, 'a'},
                           {a, InputAction::Break, 0, 'a'},
                        });
}

// F goes down while acquired and is released through the window path. On reacquiring, the device
// path still holds F down and emits its break, exactly once.
TEST_F(SdlInput, KeyReleasedWhileUnacquiredIsReleasedOnReacquiring)
{
   activateKeyboard();
   const uint16_t f = KeyCode::letter('F');
   pushKey(true, SDL_SCANCODE_F, SDLK_f);
   expectEvents(pump(), {{f, InputAction::Make, 0, 'f'}});

   Con::call({"deactivateKeyboard"});
   pushKey(false, SDL_SCANCODE_F, SDLK_f); // the window path's
   // The window path submits one input record for the release.
   EXPECT_EQ(pump().size(), 1u);

   // activateKeyboard answers "1" when the keyboard is acquired.
   EXPECT_EQ(std::string(Con::call({"activateKeyboard"})), "1");
   expectEvents(pump(), {{f, InputAction::Break, 0, 'f'}});
   // The catch-up break is not repeated on the next pass.
   EXPECT_TRUE(pump().empty());
}

// With the mouse enabled, motion becomes relative X and Y moves, each wheel notch a Z move of
// ±120, and the right button a make and break. No MouseMoveRecord is sent.
TEST_F(SdlInput, EnabledMouseGivesAxesWheelAndButtonsButNoCursorMoves)
{
   activateKeyboard();
   EXPECT_EQ(std::string(Con::call({"enableMouse"})), "1");
   SDL_Event e{};
   e.type = SDL_MOUSEMOTION;
   e.motion.x = 100;
   e.motion.y = 100;
   e.motion.xrel = 3;
   e.motion.yrel = -2;
   push(e);
   for (int notches : {1, -1})
   {
      // Reset for each event, so no field of the previous event carries over.
      e = {};
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = notches;
      push(e);
   }
   e = {};
   e.type = SDL_MOUSEBUTTONDOWN;
   e.button.button = SDL_BUTTON_RIGHT;
   e.button.state = SDL_PRESSED;
   push(e);
   // Reuses the down event, so the button stays the right one and only the type and state change.
   e.type = SDL_MOUSEBUTTONUP;
   e.button.state = SDL_RELEASED;
   push(e);

   // Taken before the recordsOf check below; pump clears game.events only when it starts, so this
   // pass's records are still there.
   std::vector<InputEventRecord> events = pump();
   EXPECT_TRUE(game.recordsOf<MouseMoveRecord>().empty());
   struct MouseCase
   {
      uint16_t object;
      uint16_t instance;
      uint8_t action;
      float value;
   };
   const MouseCase expected[] = {
      {InputObject::XAxis, 0, InputAction::Move, 3.0f},
      {InputObject::YAxis, 0, InputAction::Move, -2.0f},
      {InputObject::ZAxis, 0, InputAction::Move, 120.0f},
      {InputObject::ZAxis, 0, InputAction::Move, -120.0f},
      {InputObject::Button, 257, InputAction::Make, 1.0f},
      {InputObject::Button, 257, InputAction::Break, 0.0f},
   };
   ASSERT_EQ(events.size(), std::size(expected));
   for (size_t i = 0; i < events.size(); ++i)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].deviceType, InputDeviceType::Mouse);
      EXPECT_EQ(events[i].objectType, expected[i].object);
      EXPECT_EQ(events[i].objectInstance, expected[i].instance);
      EXPECT_EQ(events[i].action, expected[i].action);
      EXPECT_EQ(events[i].value, expected[i].value);
   }

   // Given back to the window, the mouse moves the cursor again.
   Con::call({"disableMouse"});
   e = {};
   e.type = SDL_MOUSEMOTION;
   e.motion.x = 10;
   e.motion.y = 20;
   e.motion.xrel = 1;
   push(e);
   // Motion now takes the window path: no input record, and one MouseMoveRecord carrying the
   // absolute x.
   EXPECT_TRUE(pump().empty());
   ASSERT_EQ(game.recordsOf<MouseMoveRecord>().size(), 1u);
   EXPECT_EQ(game.recordsOf<MouseMoveRecord>()[0].x, 10);
}

TEST_F(SdlInput, ActivationFollowsTheSwitchAndTheWindowMode)
{
   // Activation is refused while $enableDirectInput is false, even with both device preferences
   // on.
   Con::setBoolVar("$pref::Input::KeyboardEnabled", true);
   Con::setBoolVar("$pref::Input::MouseEnabled", true);
   Con::setBoolVar("$enableDirectInput", false);
   Platform::activateInput();
   EXPECT_FALSE(Platform::inputIsActive());

   Con::setBoolVar("$enableDirectInput", true);
   ConsoleCapture capture;
   Platform::activateInput();
   // In a window the mouse stays the window's even with its preference set.
   EXPECT_EQ(capture.text(), "Activating DirectInput...\n"
                             "keyboard0 input device acquired.\n");
   // Cleared so the deactivation output is compared on its own.
   capture.clear();
   Platform::deactivateInput();
   EXPECT_EQ(capture.text(), "keyboard0 input device unacquired.\n"
                             "DirectInput deactivated.\n");
}

// Every letter, every digit and each key code from Tilde to Slash must have a lower character that
// maps back to the same key. The upper character of 1 is '!', and Q has no alternate character.
TEST_F(SdlInput, LowerCharactersOfTheLayoutNameTheirKeys)
{
   std::vector<uint16_t> keys;
   for (char c = 'A'; c <= 'Z'; ++c)
      keys.push_back(KeyCode::letter(c));
   for (int d = 0; d <= 9; ++d)
      keys.push_back(KeyCode::digit(d));
   for (uint16_t k = KeyCode::Tilde; k <= KeyCode::Slash; ++k)
      keys.push_back(k);
   for (uint16_t key : keys)
   {
      uint16_t lower = Platform::keyToChar(key, Platform::KeyLower);
      EXPECT_NE(lower, 0) << key;
      EXPECT_EQ(Platform::charToKey(lower), key) << key;
   }
   EXPECT_EQ(Platform::keyToChar(KeyCode::letter('Q'), Platform::KeyUpper), 'Q');
   EXPECT_EQ(Platform::keyToChar(KeyCode::digit(1), Platform::KeyUpper), '!');
   EXPECT_EQ(Platform::keyToChar(KeyCode::letter('Q'), Platform::KeyAlternate), 0);
}

// The engine side holds Windows-1252 text while the system clipboard holds UTF-8: the byte 0xE9 is
// stored as C3 A9. Reading converts back, giving one '?' for a character with no 1252 byte and one
// '?' per byte of a malformed sequence.
TEST_F(SdlInput, ClipboardHoldsWindows1252Text)
{
   EXPECT_TRUE(Platform::writeClipboard("caf\xE9"));
   EXPECT_EQ(Platform::readClipboard(), "caf\xE9");
   char* system = SDL_GetClipboardText();
   EXPECT_STREQ(system, "caf\xC3\xA9");
   SDL_free(system);

   struct ClipboardCase
   {
      const char* utf8;
      const char* expected;
   };
   const ClipboardCase cases[] = {
      {"\xE2\x82\xAC 5", "\x80 5"}, // the euro sign has its byte
      {"\xE4\xB8\xAD", "?"}, // no byte for it
      {"a\xC3", "a?"}, // cut short
      {"\xC0\xAF", "??"}, // overlong
      {"\xED\xA0\x80", "???"}, // a surrogate
   };
   for (const ClipboardCase& c : cases)
   {
      // Sets the system clipboard directly, so readClipboard has to convert text it did not write.
      ASSERT_EQ(SDL_SetClipboardText(c.utf8), 0);
      EXPECT_EQ(Platform::readClipboard(), c.expected) << c.utf8;
   }
}

namespace
{
/// A virtual joystick of 7 axes, 4 buttons and 2 hats, found by the manager
/// as joystick0 and acquired.
class SdlJoystick : public SdlInput
{
protected:
   void SetUp() override
   {
      SdlInput::SetUp();
      // Held by the test, so that the joystick outlives the managers.
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
      desc.naxes = 7;
      desc.nbuttons = 4;
      desc.nhats = 2;
      // A negative index means failure, with the reason in SDL_GetError.
      deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
      ASSERT_GE(deviceIndex, 0) << SDL_GetError();
      joystick = SDL_JoystickOpen(deviceIndex);
      ASSERT_TRUE(joystick);
   }
   // The platform's input is shut down before the joystick is closed and detached, and the
   // joystick subsystem held since SetUp is released after that.
   void TearDown() override
   {
      platformShutdown();
      if (joystick)
         SDL_JoystickClose(joystick);
      if (deviceIndex >= 0)
         SDL_JoystickDetachVirtual(deviceIndex);
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
      platformStart(); // for the fixture's own shutdown
      SdlInput::TearDown();
   }

   /// A new manager finds the joystick; input active, joysticks acquired.
   void startWithJoystick()
   {
      // The fixture's platformStart ran before the joystick was attached, so input must start
      // again to find it.
      Platform::startInput();
      Platform::activateInput();
      ASSERT_EQ(std::string(Con::call({"enableJoystick"})), "1");
   }

   struct JoystickCase
   {
      uint16_t object;
      uint16_t instance;
      uint8_t action;
      float value;
   };
   // Every record must come from joystick instance 0, with the given object, instance, action and
   // value.
   static void expectJoystickEvents(const std::vector<InputEventRecord>& events,
                                    const std::vector<JoystickCase>& expected)
   {
      ASSERT_EQ(events.size(), expected.size());
      for (size_t i = 0; i < events.size(); ++i)
      {
         SCOPED_TRACE(i);
         EXPECT_EQ(events[i].deviceType, InputDeviceType::Joystick);
         EXPECT_EQ(events[i].deviceInstance, 0u);
         EXPECT_EQ(events[i].objectType, expected[i].object);
         EXPECT_EQ(events[i].objectInstance, expected[i].instance);
         EXPECT_EQ(events[i].action, expected[i].action);
         EXPECT_EQ(events[i].value, expected[i].value);
      }
   }

   // -1 and null mean "not created", so TearDown releases only what SetUp obtained.
   int deviceIndex = -1;
   SDL_Joystick* joystick = nullptr;
};
} // namespace

TEST_F(SdlJoystick, IsFoundWithItsAxesByKind)
{
   ConsoleCapture capture;
   startWithJoystick();
   EXPECT_NE(capture.text().find("   joystick0 input device created.\n"), std::string::npos);
   EXPECT_EQ(std::string(Con::call({"isJoystickDetected"})), "1");
   // The axis count comes first, then a letter for each axis, separated by tabs.
   EXPECT_EQ(std::string(Con::call({"getJoystickAxes", "0"})), "7\tX\tY\tZ\tR\tU\tV\tS");
   // Any index but 0, whether past the end, negative or overflowing, gives an empty string.
   for (const char* other : {"1", "-1", "99999999999"})
      EXPECT_EQ(std::string(Con::call({"getJoystickAxes", other})), "") << other;
}

// Mend: each hat keeps its last value, so that a change of direction breaks
// the old one and makes the new one.
TEST_F(SdlJoystick, HatsBreakTheOldDirectionAndMakeTheNew)
{
   startWithJoystick();
   // Each setting reaches the device on its own pass.
   std::vector<InputEventRecord> events;
   // Per hat, up makes one Pov object, right breaks it and makes another, and centred breaks that
   // one: four records per hat, eight in all.
   for (int hat : {0, 1})
      for (uint8_t bits : {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_CENTERED})
      {
         ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, hat, bits), 0);
         for (const InputEventRecord& e : pump())
            events.push_back(e);
      }
   expectJoystickEvents(events, {
                                   {InputObject::Pov, 518, InputAction::Make, 1.0f},
                                   {InputObject::Pov, 518, InputAction::Break, 0.0f},
                                   {InputObject::Pov, 521, InputAction::Make, 1.0f},
                                   {InputObject::Pov, 521, InputAction::Break, 0.0f},
                                   {InputObject::Pov, 532, InputAction::Make, 1.0f},
                                   {InputObject::Pov, 532, InputAction::Break, 0.0f},
                                   {InputObject::Pov, 535, InputAction::Make, 1.0f},
                                   {InputObject::Pov, 535, InputAction::Break, 0.0f},
                                });
}

TEST_F(SdlJoystick, ButtonsAndAxisEndsReachABoundFunction)
{
   startWithJoystick();
   // Binds the seventh axis, the slider, and button index 2 to script functions that append their
   // values to $log.
   Con::evalText("new ActionMap(GlobalActionMap); GlobalActionMap.push();"
                 "new ActionMap(Stick);"
                 "Stick.bind(joystick0, slider, onAxis); Stick.bind(joystick0, button2, onButton);"
                 "Stick.push(); function onAxis(%v) { $log = $log @ \"[\" @ %v @ \"]\"; }"
                 "function onButton(%v) { $log = $log @ \"<\" @ %v @ \">\"; }");
   Con::setVar("log", "");
   std::vector<InputEventRecord> events;
   // Applies one change and pumps right away, so each change arrives in its own pass.
   auto step = [&](auto set) {
      set();
      for (const InputEventRecord& e : pump())
         events.push_back(e);
   };
   // The axis extremes -32768 and 32767 come out as exactly -1 and 1.
   step([&] { SDL_JoystickSetVirtualAxis(joystick, 6, -32768); });
   step([&] { SDL_JoystickSetVirtualAxis(joystick, 6, 32767); });
   step([&] { SDL_JoystickSetVirtualButton(joystick, 2, 1); });
   step([&] { SDL_JoystickSetVirtualButton(joystick, 2, 0); });
   expectJoystickEvents(events, {
                                   {InputObject::Slider, 0, InputAction::Move, -1.0f},
                                   {InputObject::Slider, 0, InputAction::Move, 1.0f},
                                   {InputObject::Button, 258, InputAction::Make, 1.0f},
                                   {InputObject::Button, 258, InputAction::Break, 0.0f},
                                });
   // Feeds the recorded events to the action-map stack by hand; the log shows each value reaching
   // its bound function in order.
   for (const InputEventRecord& e : events)
      ActionMap::dispatchStacked(e);
   EXPECT_STREQ(Con::getVar("$log"), "[-1][1]<1><0>");
}

// Mend: a report no object of the joystick matches is dropped, not charged
// to its first object.
TEST_F(SdlJoystick, ReportsOfUnknownObjectsAreDropped)
{
   startWithJoystick();
   // Each event names the real joystick but an object it lacks: button 9 of 4 buttons, axis 7
   // where the axes run 0 to 6, hat 2 where the hats are 0 and 1.
   SDL_Event e{};
   e.type = SDL_JOYBUTTONDOWN;
   e.jbutton.which = SDL_JoystickInstanceID(joystick);
   e.jbutton.button = 9;
   e.jbutton.state = SDL_PRESSED;
   push(e);
   e = {};
   e.type = SDL_JOYAXISMOTION;
   e.jaxis.which = SDL_JoystickInstanceID(joystick);
   e.jaxis.axis = 7;
   e.jaxis.value = 1000;
   push(e);
   e = {};
   e.type = SDL_JOYHATMOTION;
   e.jhat.which = SDL_JoystickInstanceID(joystick);
   e.jhat.hat = 2;
   e.jhat.value = SDL_HAT_UP;
   push(e);
   // None of the three reports produces a record.
   EXPECT_TRUE(pump().empty());
}

TEST_F(SdlJoystick, StateAtOpeningIsNoEvent)
{
   SDL_JoystickSetVirtualAxis(joystick, 1, 5000);
   SDL_JoystickSetVirtualButton(joystick, 0, 1);
   // Lets the opened handle take on the virtual state before input starts and reads it.
   SDL_JoystickUpdate();
   startWithJoystick();
   // The state present at opening counts as the baseline, so it produces no records.
   EXPECT_TRUE(pump().empty());
   SDL_JoystickSetVirtualButton(joystick, 0, 0);
   // Releasing the button that was held at opening still gives its break.
   expectJoystickEvents(pump(), {{InputObject::Button, 256, InputAction::Break, 0.0f}});
}

TEST_F(SdlInput, ClipboardWithoutAWindowSystemStaysInTheProcess)
{
   // Shutting video down leaves SDL with no clipboard of its own.
   SDL_QuitSubSystem(SDL_INIT_VIDEO);
   ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
   EXPECT_TRUE(Platform::writeClipboard("caf\xE9 \x80"));
   // The text comes back byte for byte, 0x80 included.
   EXPECT_EQ(Platform::readClipboard(), "caf\xE9 \x80");
   EXPECT_TRUE(Platform::writeClipboard(std::string_view("a\0b", 3)));
   // The text is cut at the embedded NUL.
   EXPECT_EQ(Platform::readClipboard(), "a");
   ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
}

TEST_F(SdlInput, WindowFocusActivatesAndDeactivatesInput)
{
   ASSERT_TRUE(createGameWindow(320, 240, false));
   SDL_Window* window = SDL_GL_GetCurrentWindow();
   ASSERT_TRUE(window);
   Con::setBoolVar("$pref::Input::KeyboardEnabled", true);
   for (bool focused : {true, false, true})
   {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(window);
      e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
      push(e);
      pump();
      EXPECT_EQ(Platform::inputIsActive(), focused);
      // activateKeyboard answers "1" only while the window has focus.
      EXPECT_EQ(std::string(Con::call({"activateKeyboard"})), focused ? "1" : "0");
   }
   Platform::destroyGameWindow();
}

TEST_F(SdlInput, DisplayLossDisablesInputAndItsReturnRestoresIt)
{
   // suspendInput unacquires and disables everything, so enableMouse and echoInputState refuse.
   // resumeInput recreates the devices and reactivates, printing the device lines and the
   // activation but no Init heading.
   activateKeyboard();
   ConsoleCapture capture;
   Platform::suspendInput();
   EXPECT_EQ(capture.text(), "keyboard0 input device unacquired.\n"
                             "DirectInput deactivated.\n");
   EXPECT_FALSE(Platform::inputIsEnabled());
   EXPECT_FALSE(Platform::inputIsActive());
   EXPECT_EQ(std::string(Con::call({"enableMouse"})), "0");
   capture.clear();
   Con::call({"echoInputState"});
   EXPECT_EQ(capture.text(), "DirectInput is not enabled.\n");

   capture.clear();
   Platform::resumeInput();
   EXPECT_EQ(capture.text(), "   keyboard0 input device created.\n"
                             "   mouse0 input device created.\n"
                             "Activating DirectInput...\n"
                             "keyboard0 input device acquired.\n");
   EXPECT_TRUE(Platform::inputIsActive());
}
