/*
 * Turns SDL's key reports into the engine's key codes and characters. keyCodeFor names a key by
 * the layout's letter or by its position, and on the numeric pad by num lock; characterFor works
 * out the typed character from the keycode, the modifier bits, caps lock and num lock. An
 * SdlKeyboard object tracks modifier bits and per-scancode down states, which translate and
 * translateKeyEvent update with each key. installCharacterTable fills the platform's key character
 * table from SDL's current layout, and translateKeyEvent reads that table through
 * Platform::keyToChar.
 */
#include "platform/sdl/sdlKeyboard.h"

#include "core/windows1252.h"
#include "platform/keyCharacters.h"
#include "platform/keyCodes.h"

namespace
{
// SDL numbers 1 to 9 before 0, so 0 and keypad 0 are handled in the switch; F13 to F24 lie apart
// from F1 to F12 in SDL's numbering. E.g. SDL_SCANCODE_C is two past A, giving letter C.
uint16_t positionKeyCode(SDL_Scancode sc)
{
   if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
      return KeyCode::letter(static_cast<char>('A' + (sc - SDL_SCANCODE_A)));
   if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
      return KeyCode::digit(1 + (sc - SDL_SCANCODE_1));
   if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
      return KeyCode::function(1 + (sc - SDL_SCANCODE_F1));
   if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
      return KeyCode::function(13 + (sc - SDL_SCANCODE_F13));
   if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
      return KeyCode::numpad(1 + (sc - SDL_SCANCODE_KP_1));

   switch (sc)
   {
   case SDL_SCANCODE_0: return KeyCode::digit(0);
   case SDL_SCANCODE_RETURN: return KeyCode::Return;
   case SDL_SCANCODE_RETURN2: return KeyCode::Return;
   case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
   case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
   case SDL_SCANCODE_TAB: return KeyCode::Tab;
   case SDL_SCANCODE_SPACE: return KeyCode::Space;
   case SDL_SCANCODE_MINUS: return KeyCode::Minus;
   case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
   case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LBracket;
   case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RBracket;
   case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
   case SDL_SCANCODE_NONUSHASH: return KeyCode::Backslash; // same key position on ISO boards
   case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
   case SDL_SCANCODE_APOSTROPHE: return KeyCode::Apostrophe;
   case SDL_SCANCODE_GRAVE: return KeyCode::Tilde;
   case SDL_SCANCODE_COMMA: return KeyCode::Comma;
   case SDL_SCANCODE_PERIOD: return KeyCode::Period;
   case SDL_SCANCODE_SLASH: return KeyCode::Slash;
   case SDL_SCANCODE_NONUSBACKSLASH: return KeyCode::LessThan;
   case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
   case SDL_SCANCODE_PRINTSCREEN: return KeyCode::Print;
   case SDL_SCANCODE_SCROLLLOCK: return KeyCode::ScrollLock;
   case SDL_SCANCODE_PAUSE: return KeyCode::Pause;
   case SDL_SCANCODE_INSERT: return KeyCode::Insert;
   case SDL_SCANCODE_HOME: return KeyCode::Home;
   case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
   case SDL_SCANCODE_DELETE: return KeyCode::Delete;
   case SDL_SCANCODE_END: return KeyCode::End;
   case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
   case SDL_SCANCODE_RIGHT: return KeyCode::Right;
   case SDL_SCANCODE_LEFT: return KeyCode::Left;
   case SDL_SCANCODE_DOWN: return KeyCode::Down;
   case SDL_SCANCODE_UP: return KeyCode::Up;
   case SDL_SCANCODE_HELP: return KeyCode::Help;
   case SDL_SCANCODE_NUMLOCKCLEAR: return KeyCode::NumLock;
   case SDL_SCANCODE_KP_DIVIDE: return KeyCode::NumpadDivide;
   case SDL_SCANCODE_KP_MULTIPLY: return KeyCode::NumpadMultiply;
   case SDL_SCANCODE_KP_MINUS: return KeyCode::NumpadMinus;
   case SDL_SCANCODE_KP_PLUS: return KeyCode::NumpadAdd;
   case SDL_SCANCODE_KP_ENTER: return KeyCode::NumpadEnter;
   case SDL_SCANCODE_KP_0: return KeyCode::numpad(0);
   case SDL_SCANCODE_KP_PERIOD: return KeyCode::NumpadDecimal;
   case SDL_SCANCODE_KP_COMMA: return KeyCode::NumpadSeparator;
   case SDL_SCANCODE_APPLICATION: return KeyCode::Apps;
   case SDL_SCANCODE_LCTRL: return KeyCode::LControl;
   case SDL_SCANCODE_RCTRL: return KeyCode::RControl;
   case SDL_SCANCODE_LALT: return KeyCode::LAlt;
   case SDL_SCANCODE_RALT: return KeyCode::RAlt;
   case SDL_SCANCODE_LSHIFT: return KeyCode::LShift;
   case SDL_SCANCODE_RSHIFT: return KeyCode::RShift;
   case SDL_SCANCODE_LGUI: return KeyCode::LWindow;
   case SDL_SCANCODE_RGUI: return KeyCode::RWindow;
   default: return KeyCode::None;
   }
}

// With num lock off the numeric pad is a second navigation block.
uint16_t numpadNavigationKeyCode(SDL_Scancode sc)
{
   // Keypad 5 has no navigation meaning and gives None; keys outside the pad fall back to
   // positionKeyCode.
   switch (sc)
   {
   case SDL_SCANCODE_KP_0: return KeyCode::Insert;
   case SDL_SCANCODE_KP_1: return KeyCode::End;
   case SDL_SCANCODE_KP_2: return KeyCode::Down;
   case SDL_SCANCODE_KP_3: return KeyCode::PageDown;
   case SDL_SCANCODE_KP_4: return KeyCode::Left;
   case SDL_SCANCODE_KP_5: return KeyCode::None;
   case SDL_SCANCODE_KP_6: return KeyCode::Right;
   case SDL_SCANCODE_KP_7: return KeyCode::Home;
   case SDL_SCANCODE_KP_8: return KeyCode::Up;
   case SDL_SCANCODE_KP_9: return KeyCode::PageUp;
   case SDL_SCANCODE_KP_PERIOD: return KeyCode::Delete;
   default: return positionKeyCode(sc);
   }
}

// SDL orders keypad 1 to 9 and then 0, so this range covers all ten digits.
bool isNumpadDigitOrPoint(SDL_Scancode sc)
{
   return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD;
}

// Only the six side-specific modifier keys have a bit; every other key gives 0.
uint8_t modifierBitFor(uint16_t keyCode)
{
   switch (keyCode)
   {
   case KeyCode::LControl: return InputModifier::LCtrl;
   case KeyCode::RControl: return InputModifier::RCtrl;
   case KeyCode::LAlt: return InputModifier::LAlt;
   case KeyCode::RAlt: return InputModifier::RAlt;
   case KeyCode::LShift: return InputModifier::LShift;
   case KeyCode::RShift: return InputModifier::RShift;
   default: return 0;
   }
}

// Shifted symbols of the standard layout; the layout's unshifted character
// comes from SDL.
char shiftedSymbol(char c)
{
   // Characters not listed, letters included, come back unchanged.
   switch (c)
   {
   case '`': return '~';
   case '1': return '!';
   case '2': return '@';
   case '3': return '#';
   case '4': return '$';
   case '5': return '%';
   case '6': return '^';
   case '7': return '&';
   case '8': return '*';
   case '9': return '(';
   case '0': return ')';
   case '-': return '_';
   case '=': return '+';
   case '[': return '{';
   case ']': return '}';
   case '\\': return '|';
   case ';': return ':';
   case '\'': return '"';
   case ',': return '<';
   case '.': return '>';
   case '/': return '?';
   default: return c;
   }
}

// The operators and Enter type the same character whatever num lock says; digits and the point
// type only with num lock on, e.g. keypad 3 gives '3' with it and 0 without.
uint16_t numpadCharacter(SDL_Scancode sc, bool numLock)
{
   switch (sc)
   {
   case SDL_SCANCODE_KP_DIVIDE: return '/';
   case SDL_SCANCODE_KP_MULTIPLY: return '*';
   case SDL_SCANCODE_KP_MINUS: return '-';
   case SDL_SCANCODE_KP_PLUS: return '+';
   case SDL_SCANCODE_KP_ENTER: return '\r';
   default: break;
   }
   if (!numLock || !isNumpadDigitOrPoint(sc))
      return 0;
   if (sc == SDL_SCANCODE_KP_PERIOD)
      return '.';
   if (sc == SDL_SCANCODE_KP_0)
      return '0';
   return static_cast<uint16_t>('1' + (sc - SDL_SCANCODE_KP_1));
}
} // namespace

// With num lock off the pad's digits and point take navigation codes, e.g. keypad 7 becomes Home;
// with it on, keypad 7 stays numpad 7.
uint16_t SdlKeyboard::keyCodeFor(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock)
{
   // Letters follow the layout (an AZERTY 'A' binds as A); everything else
   // is named by its position.
   if (keycode >= 'a' && keycode <= 'z')
      return KeyCode::letter(static_cast<char>(keycode - 'a' + 'A'));
   if (!numLock && isNumpadDigitOrPoint(scancode))
      return numpadNavigationKeyCode(scancode);
   return positionKeyCode(scancode);
}

uint16_t SdlKeyboard::characterFor(SDL_Scancode scancode, SDL_Keycode keycode, uint8_t modifiers, bool capsLock,
   bool numLock)
{
   bool shift = (modifiers & InputModifier::Shift) != 0;
   bool ctrl = (modifiers & InputModifier::Ctrl) != 0;
   bool alt = (modifiers & InputModifier::Alt) != 0;

   // Keypad keys get their character from the scancode, and control suppresses it.
   if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD)
      return ctrl ? 0 : numpadCharacter(scancode, numLock);
   if (keycode & SDLK_SCANCODE_MASK)
      return 0; // keys without a character (arrows, function keys, modifiers)

   if (ctrl)
   {
      // Control alone produces the control characters; with alt nothing.
      if (alt)
         return 0;
      // E.g. ctrl+c gives 3 and ctrl+z gives 26.
      if (keycode >= 'a' && keycode <= 'z')
         return static_cast<uint16_t>(keycode - 'a' + 1);
      switch (keycode)
      {
      case '[': return 27;
      case '\\': return 28;
      case ']': return 29;
      case ' ': return ' ';
      case SDLK_RETURN: return '\n';
      // Ctrl+Backspace gives 127; other control combinations type nothing.
      case SDLK_BACKSPACE: return 127;
      default: return 0;
      }
   }

   switch (keycode)
   {
   case SDLK_RETURN:
   case SDLK_BACKSPACE:
   case SDLK_TAB:
   case SDLK_ESCAPE:
      return static_cast<uint16_t>(keycode);
   // Delete types no character.
   case SDLK_DELETE:
      return 0;
   default:
      break;
   }
   // Shift and caps lock cancel out: either alone capitalises, both together give lower case.
   if (keycode >= 'a' && keycode <= 'z')
      return static_cast<uint16_t>(shift != capsLock ? keycode - 'a' + 'A' : keycode);
   // Other printable ASCII keys use shiftedSymbol's standard pairs with shift, e.g. '2' gives '@'.
   if (keycode >= ' ' && keycode < 127)
      return static_cast<uint16_t>(shift ? shiftedSymbol(static_cast<char>(keycode)) : keycode);
   // Latin-1 small letters lie 0x20 above their capitals, e.g. 0xE9 becomes 0xC9; 0xF7, the
   // division sign, is not a letter.
   if (keycode >= 0xE0 && keycode <= 0xFE && keycode != 0xF7)
      return static_cast<uint16_t>(shift != capsLock ? keycode - 0x20 : keycode); // Latin-1 letters
   // Other characters from 0xA0 to 0xFFFF pass unchanged; anything above that types nothing.
   if (keycode >= 0xA0 && keycode <= 0xFFFF)
      return static_cast<uint16_t>(keycode);
   return 0;
}

InputEventRecord SdlKeyboard::translate(const KeyInput& key)
{
   InputEventRecord event;
   event.deviceType = InputDeviceType::Keyboard;
   event.deviceInstance = 0;
   event.objectType = InputObject::Key;
   event.objectInstance = keyCodeFor(key.scancode, key.keycode, key.numLock);

   // A modifier key updates the tracked bits and is itself reported with no modifiers; any other
   // key carries the bits held at that moment.
   uint8_t bit = modifierBitFor(event.objectInstance);
   if (bit)
   {
      if (key.pressed)
         mModifiers |= bit;
      else
         mModifiers &= static_cast<uint8_t>(~bit);
      event.modifier = 0;
   }
   else
   {
      event.modifier = mModifiers;
   }

   // Computed after the update, so the character reflects this key's own modifier change.
   event.character = characterFor(key.scancode, key.keycode, mModifiers, key.capsLock, key.numLock);
   // A press with repeat set is a Repeat; otherwise a Make.
   if (!key.pressed)
      event.action = InputAction::Break;
   else
      event.action = key.repeat ? InputAction::Repeat : InputAction::Make;
   event.value = key.pressed ? 1.0f : 0.0f;
   return event;
}

bool SdlKeyboard::translateKeyEvent(InputEventRecord& event, SDL_Scancode scancode)
{
   // Only a Make counts as pressed.
   bool pressed = event.action == InputAction::Make;
   // An out-of-range scancode still updates modifiers and the character, but no down state.
   if (scancode >= 0 && scancode < SDL_NUM_SCANCODES)
      mKeyDown[scancode] = pressed;
   bool modifierKey = false;
   if (uint8_t bit = modifierBitFor(event.objectInstance))
   {
      if (pressed)
         mModifiers |= bit;
      else
         mModifiers &= static_cast<uint8_t>(~bit);
      event.modifier = 0;
      modifierKey = true;
   }
   else
      event.modifier = mModifiers;

   // Shift picks the upper character, otherwise control or alt picks the alternate one; a modifier
   // key's own event has modifier 0 and so uses the lower one.
   int mode = Platform::KeyLower;
   if (event.modifier & InputModifier::Shift)
      mode = Platform::KeyUpper;
   else if (event.modifier & (InputModifier::Ctrl | InputModifier::Alt))
      mode = Platform::KeyAlternate;
   event.character = Platform::keyToChar(event.objectInstance, mode);
   // True tells the caller the event was a modifier key.
   return modifierKey;
}

bool SdlKeyboard::isKeyDown(SDL_Scancode scancode) const
{
   return scancode >= 0 && scancode < SDL_NUM_SCANCODES && mKeyDown[scancode];
}

void SdlKeyboard::installCharacterTable()
{
   // The reset comes first, so without video the table keeps its reset entries.
   Platform::resetKeyCharacters();
   // Without a window system SDL knows no layout.
   if (!SDL_WasInit(SDL_INIT_VIDEO))
      return;
   // Every character key is cleared before filling, so keys the layout gives no character end up
   // empty.
   for (uint16_t code = Platform::kFirstCharacterKey; code <= Platform::kLastCharacterKey; ++code)
      Platform::setKeyCharacters(code, 0, 0, 0);
   // The first scancode that fills a key code keeps it; later scancodes with the same code are
   // skipped.
   std::array<bool, Platform::kLastCharacterKey + 1> filled{};
   for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
   {
      auto scancode = static_cast<SDL_Scancode>(sc);
      // The numeric pad's keys type no character in the table, so that
      // "minus" and "/" name one key each.
      if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD)
         continue;
      SDL_Keycode keycode = SDL_GetKeyFromScancode(scancode);
      // Unknown keys, control keycodes other than Escape, and Delete add no entry.
      if (keycode == SDLK_UNKNOWN || (keycode < ' ' && keycode != SDLK_ESCAPE) || keycode == SDLK_DELETE)
         continue;
      uint16_t code = keyCodeFor(scancode, keycode, true);
      if (code < Platform::kFirstCharacterKey || code > Platform::kLastCharacterKey || filled[code])
         continue;
      // Lower and upper are the characters with no modifiers and with left shift, caps lock off,
      // converted to Windows-1252.
      uint8_t lower = Windows1252::fromUnicode(characterFor(scancode, keycode, 0, false, true));
      uint8_t upper = Windows1252::fromUnicode(characterFor(scancode, keycode, InputModifier::LShift, false, true));
      // A zero lower character leaves the entry cleared and free for a later scancode.
      if (!lower)
         continue;
      filled[code] = true;
      // The alternate character is always 0 in this table.
      Platform::setKeyCharacters(code, lower, upper, 0);
   }
}
