#pragma once
// The keyboard layout's characters by key code: what each key of codes
// 9 ... 128 types alone (lower), with shift (upper) and with control and
// alt (alternate). Key descriptors ("a", "comma") and input map files name
// keys through it. Until the input backend installs the current layout's
// table, the standard US layout stands.
#include <cstdint>

namespace Platform
{
enum KeyCharacterMode
{
   KeyLower = 0,
   KeyUpper = 1,
   KeyAlternate = 2,
};

constexpr uint16_t kFirstCharacterKey = 9;
constexpr uint16_t kLastCharacterKey = 128;

/// The character a key types in a mode; 0 for none and for codes outside
/// 9 ... 128 or an unknown mode.
uint16_t keyToChar(uint32_t keyCode, int mode);
/// The first key whose lower character is `character`, else the first whose
/// upper one is, else whose alternate one is; 0 when no key types it.
uint16_t charToKey(uint16_t character);

/// The input backend's layout: the three characters of one key (ignored
/// outside 9 ... 128).
void setKeyCharacters(uint16_t keyCode, uint16_t lower, uint16_t upper, uint16_t alternate);
/// Back to the standard US layout.
void resetKeyCharacters();
} // namespace Platform
