#pragma once
// Key codes carried in the object instance of keyboard input events. Action
// maps, the canvas and input map files all name keys by these numbers.
#include <cstdint>

namespace KeyCode
{
constexpr uint16_t None = 0x00;
constexpr uint16_t Backspace = 0x01;
constexpr uint16_t Tab = 0x02;
constexpr uint16_t Return = 0x03;
constexpr uint16_t Control = 0x04;
constexpr uint16_t Alt = 0x05;
constexpr uint16_t Shift = 0x06;
constexpr uint16_t Pause = 0x07;
constexpr uint16_t CapsLock = 0x08;
constexpr uint16_t Escape = 0x09;
constexpr uint16_t Space = 0x0A;
constexpr uint16_t PageDown = 0x0B;
constexpr uint16_t PageUp = 0x0C;
constexpr uint16_t End = 0x0D;
constexpr uint16_t Home = 0x0E;
constexpr uint16_t Left = 0x0F;
constexpr uint16_t Up = 0x10;
constexpr uint16_t Right = 0x11;
constexpr uint16_t Down = 0x12;
constexpr uint16_t Print = 0x13;
constexpr uint16_t Insert = 0x14;
constexpr uint16_t Delete = 0x15;
constexpr uint16_t Help = 0x16;

constexpr uint16_t Digit0 = 0x17; // '0' ... '9' follow in order
constexpr uint16_t A = 0x21; // 'A' ... 'Z' follow in order

constexpr uint16_t Tilde = 0x3B;
constexpr uint16_t Minus = 0x3C;
constexpr uint16_t Equals = 0x3D;
constexpr uint16_t LBracket = 0x3E;
constexpr uint16_t RBracket = 0x3F;
constexpr uint16_t Backslash = 0x40;
constexpr uint16_t Semicolon = 0x41;
constexpr uint16_t Apostrophe = 0x42;
constexpr uint16_t Comma = 0x43;
constexpr uint16_t Period = 0x44;
constexpr uint16_t Slash = 0x45;

constexpr uint16_t Numpad0 = 0x46; // numeric pad 0 ... 9 follow in order
constexpr uint16_t NumpadMultiply = 0x50;
constexpr uint16_t NumpadAdd = 0x51;
constexpr uint16_t NumpadSeparator = 0x52;
constexpr uint16_t NumpadMinus = 0x53;
constexpr uint16_t NumpadDecimal = 0x54;
constexpr uint16_t NumpadDivide = 0x55;
constexpr uint16_t NumpadEnter = 0x56;

constexpr uint16_t F1 = 0x57; // F1 ... F24 follow in order

constexpr uint16_t NumLock = 0x6F;
constexpr uint16_t ScrollLock = 0x70;
constexpr uint16_t LControl = 0x71;
constexpr uint16_t RControl = 0x72;
constexpr uint16_t LAlt = 0x73;
constexpr uint16_t RAlt = 0x74;
constexpr uint16_t LShift = 0x75;
constexpr uint16_t RShift = 0x76;
constexpr uint16_t LWindow = 0x77;
constexpr uint16_t RWindow = 0x78;
constexpr uint16_t Apps = 0x79;

constexpr uint16_t LessThan = 0x80; // the extra key of 102-key keyboards

constexpr uint16_t AnyKey = 0xFFFE;

constexpr uint16_t digit(int n) { return static_cast<uint16_t>(Digit0 + n); }
constexpr uint16_t letter(char upper) { return static_cast<uint16_t>(A + (upper - 'A')); }
constexpr uint16_t numpad(int n) { return static_cast<uint16_t>(Numpad0 + n); }
constexpr uint16_t function(int n) { return static_cast<uint16_t>(F1 + n - 1); }
} // namespace KeyCode
