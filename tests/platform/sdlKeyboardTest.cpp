/*
 * Checks how SdlKeyboard turns SDL key input into engine keyboard event records, how it maps keys
 * to engine key codes, and how it derives the typed character. The first test feeds an ordered
 * series of presses and releases through one keyboard object, so the modifier state it keeps
 * between calls is checked after every step. The other two call the class's static lookups
 * directly, passing the modifier, caps lock and num lock state themselves. Each case is labelled
 * with SCOPED_TRACE so a failure names its row.
 */
#include <gtest/gtest.h>

#include "platform/keyCodes.h"
#include "platform/sdl/sdlKeyboard.h"

namespace
{
// Builds a KeyInput from its four fields; repeat defaults to false so only rows that test
// auto-repeat need to pass it.
SdlKeyboard::KeyInput key(SDL_Scancode scancode, SDL_Keycode keycode, bool pressed, bool repeat = false)
{
   SdlKeyboard::KeyInput k;
   k.scancode = scancode;
   k.keycode = keycode;
   k.pressed = pressed;
   k.repeat = repeat;
   return k;
}
} // namespace

TEST(SdlKeyboard, ModifierKeysTrackTheirSideAndCarryNoModifierThemselves)
{
   // eventModifier is the modifier byte on the produced record, and stateAfter is
   // keyboard.modifiers() once the step has run. Each side of each modifier has its own bit, for
   // example left shift 0x01 and right shift 0x02, so both held reads 0x03.
   const struct
   {
      const char* name;
      SdlKeyboard::KeyInput input;
      uint16_t code;
      uint8_t action;
      uint8_t eventModifier;
      uint16_t character;
      uint8_t stateAfter;
   } steps[] = {
      {"right ctrl down", key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, true), 114, InputAction::Make, 0, 0, 0x08},
      {"c with right ctrl", key(SDL_SCANCODE_C, SDLK_c, true), KeyCode::letter('C'), InputAction::Make, 0x08, 3, 0x08},
      {"right ctrl up", key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, false), 114, InputAction::Break, 0, 0, 0x00},
      {"left ctrl down", key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true), 113, InputAction::Make, 0, 0, 0x04},
      {"left ctrl up", key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false), 113, InputAction::Break, 0, 0, 0x00},
      {"left shift down", key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true), 117, InputAction::Make, 0, 0, 0x01},
      {"right shift down", key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true), 118, InputAction::Make, 0, 0, 0x03},
      {"1 with both shifts", key(SDL_SCANCODE_1, SDLK_1, true), KeyCode::digit(1), InputAction::Make, 0x03, '!', 0x03},
      {"left shift up", key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false), 117, InputAction::Break, 0, 0, 0x02},
      {"a with right shift", key(SDL_SCANCODE_A, SDLK_a, true), KeyCode::letter('A'), InputAction::Make, 0x02, 'A', 0x02},
      {"right shift up", key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false), 118, InputAction::Break, 0, 0, 0x00},
      {"left alt down", key(SDL_SCANCODE_LALT, SDLK_LALT, true), 115, InputAction::Make, 0, 0, 0x10},
      {"right alt down", key(SDL_SCANCODE_RALT, SDLK_RALT, true), 116, InputAction::Make, 0, 0, 0x30},
      {"x with both alts", key(SDL_SCANCODE_X, SDLK_x, true), KeyCode::letter('X'), InputAction::Make, 0x30, 'x', 0x30},
      {"left alt up", key(SDL_SCANCODE_LALT, SDLK_LALT, false), 115, InputAction::Break, 0, 0, 0x20},
      {"right alt up", key(SDL_SCANCODE_RALT, SDLK_RALT, false), 116, InputAction::Break, 0, 0, 0x00},
      {"held a repeats", key(SDL_SCANCODE_A, SDLK_a, true, true), KeyCode::letter('A'), InputAction::Repeat, 0, 'a', 0},
      {"a released", key(SDL_SCANCODE_A, SDLK_a, false), KeyCode::letter('A'), InputAction::Break, 0, 'a', 0},
      {"numeric-pad enter", key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true), 86, InputAction::Make, 0, '\r', 0},
      {"return", key(SDL_SCANCODE_RETURN, SDLK_RETURN, true), KeyCode::Return, InputAction::Make, 0, '\r', 0},
   };

   // One keyboard serves every row in order, so rows depend on the ones before: releasing left
   // shift while right shift is held leaves 0x02, not 0.
   SdlKeyboard keyboard;
   for (const auto& s : steps)
   {
      SCOPED_TRACE(s.name);
      InputEventRecord e = keyboard.translate(s.input);
      EXPECT_EQ(e.deviceType, InputDeviceType::Keyboard);
      EXPECT_EQ(e.objectType, InputObject::Key);
      EXPECT_EQ(e.deviceInstance, 0u);
      EXPECT_EQ(e.objectInstance, s.code);
      EXPECT_EQ(e.action, s.action);
      // A repeat counts as pressed and gives 1.0; only a release gives 0.0.
      EXPECT_EQ(e.value, s.input.pressed ? 1.0f : 0.0f);
      // Modifier keys carry no modifier on their own event even when another is held: right shift
      // down, with left shift already at 0x01, still reports 0. Other keys carry the full state,
      // and control turns 'C' into character 3.
      EXPECT_EQ(e.modifier, s.eventModifier);
      EXPECT_EQ(e.character, s.character);
      EXPECT_EQ(keyboard.modifiers(), s.stateAfter);
   }
}

// Letters follow the keycode, so a layout that puts 'a' on the Q position still binds as A. Digits
// follow the physical position, so the '1' key sending an ampersand still maps to digit 1. Letters
// run from A at 0x21 to Z at 0x3A and digits from 0 at 0x17 to 9 at 0x20. With num lock off the
// keypad gives navigation codes instead of digits, and a key with no entry, such as mute, gives 0.
TEST(SdlKeyboard, KeyCodesFollowTheKeyTable)
{
   const struct
   {
      SDL_Scancode scancode;
      SDL_Keycode keycode;
      bool numLock;
      uint16_t code;
   } cases[] = {
      {SDL_SCANCODE_A, SDLK_a, true, 0x21},
      {SDL_SCANCODE_Z, SDLK_z, true, 0x3A},
      {SDL_SCANCODE_Q, SDLK_a, true, 0x21}, // an AZERTY 'A' binds as A
      {SDL_SCANCODE_0, SDLK_0, true, 0x17},
      {SDL_SCANCODE_9, SDLK_9, true, 0x20},
      {SDL_SCANCODE_1, SDLK_AMPERSAND, true, 0x18}, // digits by position
      {SDL_SCANCODE_F1, SDLK_F1, true, 0x57},
      {SDL_SCANCODE_F12, SDLK_F12, true, 0x62},
      {SDL_SCANCODE_F13, SDLK_F13, true, 0x63},
      {SDL_SCANCODE_F24, SDLK_F24, true, 0x6E},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true, 0x01},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true, 0x09},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, true, 0x08},
      {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, true, 0x3B},
      {SDL_SCANCODE_SLASH, SDLK_SLASH, true, 0x45},
      {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, true, 0x80},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, true, 0x46},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, true, 0x4F},
      {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, true, 0x50},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true, 0x54},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, false, KeyCode::Insert}, // num lock off: navigation
      {SDL_SCANCODE_KP_8, SDLK_KP_8, false, KeyCode::Up},
      {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, true, 0x6F},
      {SDL_SCANCODE_LGUI, SDLK_LGUI, true, 0x77},
      {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, true, 0x79},
      {SDL_SCANCODE_MUTE, SDLK_MUTE, true, 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
      // numLock only matters for the keypad rows; every other row passes true.
      EXPECT_EQ(SdlKeyboard::keyCodeFor(c.scancode, c.keycode, c.numLock), c.code);
   }
}

// Caps lock flips shift for letters only: caps with shift gives 'a', and caps with '1' stays '1'.
// Control alone turns a letter into its control code, 'z' into 26, but control with right alt
// gives 0, and right alt alone leaves the letter as it is. Backspace, tab and escape give their
// control characters even with shift, while delete, function and arrow keys give 0. Keypad digits
// need num lock but keypad plus does not, and a keycode above ASCII is shifted too, 0xE9 becoming
// 0xC9.
TEST(SdlKeyboard, CharactersFollowShiftCapsLockAndControl)
{
   // characterFor takes the modifiers as one byte of these bits, the same form the first test
   // reads back from modifiers().
   constexpr uint8_t shift = InputModifier::LShift;
   constexpr uint8_t ctrl = InputModifier::LCtrl;
   constexpr uint8_t alt = InputModifier::RAlt;
   const struct
   {
      const char* name;
      SDL_Scancode scancode;
      SDL_Keycode keycode;
      uint8_t modifiers;
      bool capsLock;
      bool numLock;
      uint16_t character;
   } cases[] = {
      {"a", SDL_SCANCODE_A, SDLK_a, 0, false, true, 'a'},
      {"shift a", SDL_SCANCODE_A, SDLK_a, shift, false, true, 'A'},
      {"caps a", SDL_SCANCODE_A, SDLK_a, 0, true, true, 'A'},
      {"caps shift a", SDL_SCANCODE_A, SDLK_a, shift, true, true, 'a'},
      {"caps 1", SDL_SCANCODE_1, SDLK_1, 0, true, true, '1'},
      {"shift slash", SDL_SCANCODE_SLASH, SDLK_SLASH, shift, false, true, '?'},
      {"shift grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, shift, false, true, '~'},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, false, true, ' '},
      {"ctrl z", SDL_SCANCODE_Z, SDLK_z, ctrl, false, true, 26},
      {"ctrl alt a", SDL_SCANCODE_A, SDLK_a, ctrl | alt, false, true, 0},
      {"alt a", SDL_SCANCODE_A, SDLK_a, alt, false, true, 'a'},
      {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, false, true, 8},
      {"tab", SDL_SCANCODE_TAB, SDLK_TAB, shift, false, true, 9},
      {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, false, true, 27},
      {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, false, true, 0},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, false, true, 0},
      {"left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false, true, 0},
      {"pad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, false, true, '5'},
      {"pad 5 without num lock", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, false, false, 0},
      {"pad plus without num lock", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, false, false, '+'},
      {"e acute, shifted", SDL_SCANCODE_2, 0xE9, shift, false, true, 0xC9},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(SdlKeyboard::characterFor(c.scancode, c.keycode, c.modifiers, c.capsLock, c.numLock), c.character);
   }
}
