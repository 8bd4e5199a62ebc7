#pragma once
// Scalar helpers and the polynomial root solvers behind the script math
// functions. Everything works in single precision, as the engine's data does.
#include <cstdint>
#include <span>

namespace Math
{
/// Below this magnitude a coefficient or discriminant counts as zero.
inline constexpr float kZeroTolerance = 1e-8f;
inline constexpr float kPi = 3.14159265358979323846f;

constexpr bool isZero(float value) { return value > -kZeroTolerance && value < kZeroTolerance; }

/// Real cube root of either sign (a power of 1/3 of the magnitude).
float cubeRoot(float value);

/// Truncation toward zero, with the processor's answer for values no 32-bit
/// integer holds (NaN and out of range give INT32_MIN) instead of undefined
/// behaviour.
int32_t floatToInt(float value);

// Root solvers: return the number of real roots and write them to the front
// of `roots` in ascending order; the remaining positions are left as they were.
/// a·x² + b·x + c = 0
int solveQuadratic(float a, float b, float c, std::span<float, 2> roots);
/// a·x³ + b·x² + c·x + d = 0
int solveCubic(float a, float b, float c, float d, std::span<float, 3> roots);
/// a·x⁴ + b·x³ + c·x² + d·x + e = 0
int solveQuartic(float a, float b, float c, float d, float e, std::span<float, 4> roots);
} // namespace Math
