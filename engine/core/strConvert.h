#pragma once
// Text <-> number conversions with C semantics that never depend on the
// user's locale: scripts written anywhere must read "1.5" the same way.
#include <cstdint>
#include <string>
#include <string_view>

namespace StrConvert
{
/// atof: leading blanks, optional sign, decimal or hex mantissa, exponent;
/// a text that is not a number gives 0.
double toFloat(const char* text);
/// atoi: leading blanks, optional sign, decimal digits; overflow wraps like
/// the 32-bit C runtime.
int32_t toInt(const char* text);
/// Boolean parse used by the console: "true" in any case, or a non-zero number.
bool toBool(const char* text);

/// printf-style formatting in the C locale into a caller's buffer; returns the
/// number of characters written (truncated to fit, always terminated).
int format(char* out, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// "%g" and "%d" forms used throughout the console.
std::string fromFloat(double value);
std::string fromInt(int64_t value);

/// "%d" into out (room for 12 bytes); returns the length, terminated.
uint32_t formatInt(char* out, int32_t value);
/// Exactly what snprintf(out, 32, "%g", value) writes in the C locale, for
/// every double; returns the length, terminated. out has room for 32 bytes.
uint32_t formatFloat(char* out, double value);
/// formatFloat that also gives the number the text reads back as (what
/// toFloat of it returns) when that comes without parsing, which is for every
/// value but NaN, infinities and magnitudes below 1e-9 or from 2^64 up.
uint32_t formatFloat(char* out, double value, bool& valueKnown, double& textValue);
/// For an integral value below 2^53 in magnitude: the number its "%g" text
/// reads back as, worked out without writing the text. False otherwise.
bool integralTextValue(double value, double& textValue);
}
