/*
 * Keeps one mutable table, indexed directly by key code, of the lower, upper and alternate
 * character each key types; it starts as the US layout and the input backend may overwrite single
 * keys or restore the whole layout. Lookups in both directions read this same table.
 */
#include "platform/keyCharacters.h"

#include <array>

#include "platform/keyCodes.h"

namespace
{
struct KeyCharacters
{
   uint16_t lower = 0;
   uint16_t upper = 0;
   uint16_t alternate = 0;
};

using CharacterTable = std::array<KeyCharacters, Platform::kLastCharacterKey + 1>;

// Alternate characters are 0 for every key here. Traced example: digit(1) is 0x18, which gets '1'
// and '!'; letter('Q') gets 'q' and 'Q'.
CharacterTable usLayout()
{
   CharacterTable table{};
   auto set = [&table](uint16_t code, char lower, char upper) {
      // Going through unsigned char keeps a char above 127 from sign-extending into a large 16-bit
      // value.
      table[code] = {static_cast<uint16_t>(static_cast<unsigned char>(lower)),
                     static_cast<uint16_t>(static_cast<unsigned char>(upper)), 0};
   };
   set(KeyCode::Escape, 27, 27);
   set(KeyCode::Space, ' ', ' ');
   const char digits[] = "0123456789";
   const char shiftedDigits[] = ")!@#$%^&*(";
   for (int d = 0; d < 10; ++d)
      set(KeyCode::digit(d), digits[d], shiftedDigits[d]);
   for (char c = 'A'; c <= 'Z'; ++c)
      set(KeyCode::letter(c), static_cast<char>(c - 'A' + 'a'), c);
   set(KeyCode::Tilde, '`', '~');
   set(KeyCode::Minus, '-', '_');
   set(KeyCode::Equals, '=', '+');
   set(KeyCode::LBracket, '[', '{');
   set(KeyCode::RBracket, ']', '}');
   set(KeyCode::Backslash, '\\', '|');
   set(KeyCode::Semicolon, ';', ':');
   set(KeyCode::Apostrophe, '\'', '"');
   set(KeyCode::Comma, ',', '<');
   set(KeyCode::Period, '.', '>');
   set(KeyCode::Slash, '/', '?');
   // The numeric pad's operators type no character here, so that "minus"
   // and "/" name one key each.
   set(KeyCode::LessThan, '<', '>');
   return table;
}

CharacterTable& table()
{
   // A function-local static is built on first use, so any lookup or change sees the filled table.
   static CharacterTable characters = usLayout();
   return characters;
}
} // namespace

namespace Platform
{
uint16_t keyToChar(uint32_t keyCode, int mode)
{
   // Codes 0 to 8 also have table slots, but this check keeps them from ever being read.
   if (keyCode < kFirstCharacterKey || keyCode > kLastCharacterKey)
      return 0;
   const KeyCharacters& key = table()[keyCode];
   switch (mode)
   {
   case KeyLower: return key.lower;
   case KeyUpper: return key.upper;
   case KeyAlternate: return key.alternate;
   default: return 0;
   }
}

uint16_t charToKey(uint16_t character)
{
   if (character == 0)
      return 0;
   // Every key's lower character is tried before any upper one. For example, charToKey('<') finds
   // LessThan (lower '<') before Comma (upper '<').
   for (int mode : {KeyLower, KeyUpper, KeyAlternate})
      for (uint16_t code = kFirstCharacterKey; code <= kLastCharacterKey; ++code)
         if (keyToChar(code, mode) == character)
            return code;
   return 0;
}

void setKeyCharacters(uint16_t keyCode, uint16_t lower, uint16_t upper, uint16_t alternate)
{
   if (keyCode >= kFirstCharacterKey && keyCode <= kLastCharacterKey)
      table()[keyCode] = {lower, upper, alternate};
}

void resetKeyCharacters()
{
   // This discards every earlier setKeyCharacters change.
   table() = usLayout();
}
} // namespace Platform
