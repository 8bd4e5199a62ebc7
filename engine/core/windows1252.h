#pragma once
// The engine's text is Windows-1252 bytes (what its fonts draw and its
// scripts hold); the outside world (the clipboard, the keyboard layout)
// speaks Unicode and UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace Windows1252
{
/// The Unicode character of a byte; 0 for the five bytes the code page leaves
/// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
uint32_t toUnicode(uint8_t byte);
/// The byte of a Unicode character, or 0 when the code page has none (and
/// for 0 itself).
uint8_t fromUnicode(uint32_t character);

/// Each byte as UTF-8; undefined bytes become "?".
std::string toUtf8(std::string_view text);
/// Each UTF-8 character as its byte; characters the code page lacks, bytes
/// that are not valid UTF-8 (each one) and NULs become "?".
std::string fromUtf8(std::string_view text);
} // namespace Windows1252
