#pragma once
// Reading the blank-separated number texts that scripts use for vectors,
// rotations, boxes and rectangles ("1 2 3", "0 0 1 3.14").
#include <cstdint>
#include <span>

namespace Math
{
/// Reads numbers from the front of `text` the way a C scan of "%f %f ..."
/// does: blanks between them are optional, reading stops at the first text
/// that is not a number or when `out` is full. Positions not read keep their
/// value. Returns how many were read. Locale-independent.
int scanFloats(const char* text, std::span<float> out);
/// The same for whole numbers ("%d %d ...").
int scanInts(const char* text, std::span<int32_t> out);
} // namespace Math
