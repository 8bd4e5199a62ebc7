/*
 * Keeps a table of console types indexed by type id, each entry holding a name, an element size
 * and a getter and setter that convert between text and a field's bytes. getTypeText and
 * setTypeText find the element at base plus index times size and call that entry's function.
 * Getters write their text into the console's return buffer, or return a literal or the stored
 * string. Setters take either one text holding several numbers or one argument per component.
 * registerCoreTypes fills the table and must run before any field is read or written, because an
 * id with no getter is treated as unregistered and yields the empty text.
 */
#include "console/consoleTypes.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "console/console.h"
#include "console/simManager.h"
#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "core/strConvert.h"
#include "core/stringTable.h"

namespace
{
// size is the stride between elements of an array field, as well as the size of one value.
struct ConsoleTypeRecord
{
   const char* name = nullptr;
   size_t size = 0;
   Con::GetDataFunction getter = nullptr;
   Con::SetDataFunction setter = nullptr;
};

// An unregistered id keeps a null getter, which is how validType tells it apart.
ConsoleTypeRecord gTypes[Con::kMaxConsoleTypes];

constexpr size_t kScalarBufferSize = 256;
constexpr size_t kListBufferSize = 1024;

// Rejects ids outside the table and ids never registered, so callers can index gTypes afterwards.
bool validType(int type) { return type >= 0 && type < Con::kMaxConsoleTypes && gTypes[type].getter; }

void usage(const char* message) { Con::printText(Con::LevelNormal, Con::TypeGeneral, message); }

// The same six characters the C library's isspace accepts in the C locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- number scanning with the C library's "%d" / "%f" rules ----------------------
// Each skips leading blanks and reports whether a number was there; `p`
// moves past the number on success.

bool scanInt(const char*& p, int32_t& out)
{
   // start keeps the sign, so toInt sees it. A sign with no digit after it, or no digit at all,
   // fails and leaves p where it was.
   const char* s = p;
   while (isBlank(*s))
      ++s;
   const char* start = s;
   if (*s == '+' || *s == '-')
      ++s;
   if (!isDigit(*s))
      return false;
   while (isDigit(*s))
      ++s;
   out = StrConvert::toInt(start);
   p = s;
   return true;
}

// The sign is taken off by hand because std::from_chars accepts neither a leading '+' nor, in hex
// format, the "0x" prefix.
bool scanFloat(const char*& p, float& out)
{
   const char* s = p;
   while (isBlank(*s))
      ++s;
   bool negative = false;
   if (*s == '+' || *s == '-')
      negative = *s++ == '-';
   const char* end = s + std::strlen(s);
   double value = 0.0;
   std::from_chars_result r{};
   if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
   {
      // If nothing hex follows "0x", only the "0" is read and scanning stops at the x.
      r = std::from_chars(s + 2, end, value, std::chars_format::hex);
      if (r.ec == std::errc::invalid_argument)
         r = std::from_chars(s, s + 1, value, std::chars_format::general);
   }
   else
      r = std::from_chars(s, end, value, std::chars_format::general);
   if (r.ec == std::errc::invalid_argument)
      return false;
   // On an out-of-range result std::from_chars leaves value untouched, so the value is recomputed
   // from the unsigned text; the sign is applied below.
   if (r.ec == std::errc::result_out_of_range)
      value = StrConvert::toFloat(s);
   out = static_cast<float>(negative ? -value : value);
   p = r.ptr;
   return true;
}

/// Like sscanf with "%d %d ...": reads up to `count` numbers in a row and
/// stops at the first that is not there; unread elements keep their value.
int scanInts(const char* text, int32_t* out, int count)
{
   // For "1 2 x 4" and a count of 4, two numbers are read and out[2] and out[3] keep their old
   // values.
   int read = 0;
   while (read < count && scanInt(text, out[read]))
      ++read;
   return read;
}

int scanFloats(const char* text, float* out, int count)
{
   int read = 0;
   while (read < count && scanFloat(text, out[read]))
      ++read;
   return read;
}

/// Number lists given as one text: read a number, stop when there is none,
/// otherwise go on after the next blank.
template <class T, class Scan>
void scanList(const char* text, Scan scan, std::vector<T>& out)
{
   // After each number the scan resumes after the next blank, not at the next number. "1,2 3"
   // therefore gives 1 and 3, because ",2" is skipped along with everything up to the blank.
   const char* p = text;
   while (true)
   {
      // A bool list is scanned as integers and stored as "not zero".
      typename std::conditional_t<std::is_same_v<T, bool>, int32_t, T> value{};
      if (!scan(p, value))
         break;
      if constexpr (std::is_same_v<T, bool>)
         out.push_back(value != 0);
      else
         out.push_back(value);
      const char* blank = std::strchr(p, ' ');
      if (!blank)
         break;
      p = blank + 1;
   }
}

/// Joins formatted elements with blanks, keeping only whole elements that
/// fit the 1024-byte list buffer.
template <class T, class Format>
const char* joinList(const std::vector<T>& values, Format format)
{
   // Each piece ends with a blank. Copying its terminator too keeps the output terminated after
   // every step, so stopping early still leaves a valid text.
   char* out = Con::returnBuffer(kListBufferSize);
   size_t used = 0;
   out[0] = 0;
   char piece[64];
   for (size_t i = 0; i < values.size(); ++i)
   {
      int length = format(piece, sizeof(piece), values[i]);
      // The +1 reserves the terminator. A piece that would not fit ends the list, and no later
      // piece is tried.
      if (used + static_cast<size_t>(length) + 1 > kListBufferSize)
         break;
      std::memcpy(out + used, piece, static_cast<size_t>(length) + 1);
      used += static_cast<size_t>(length);
   }
   // Drops the blank the last piece brought, so [1, 2] becomes "1 2" rather than "1 2 ".
   if (used > 0 && out[used - 1] == ' ')
      out[used - 1] = 0;
   return out;
}

char* scalarBuffer() { return Con::returnBuffer(kScalarBufferSize); }

template <class... Args>
const char* formatScalar(const char* fmt, Args... args)
{
   char* out = scalarBuffer();
   StrConvert::format(out, kScalarBufferSize, fmt, args...);
   return out;
}

double d(float value) { return static_cast<double>(value); }

const char* scalarInt(int32_t value)
{
   char* out = scalarBuffer();
   StrConvert::formatInt(out, value);
   return out;
}

/// One list entry: the number and the separating blank joinList trims.
int intEntry(char* out, int32_t value)
{
   // The number, then a blank and a terminator. The returned length counts the blank but not the
   // terminator, which is what joinList expects.
   const uint32_t length = StrConvert::formatInt(out, value);
   out[length] = ' ';
   out[length + 1] = 0;
   return static_cast<int>(length + 1);
}

// ---- core scalar types ---------------------------------------------------------------

const char* getU8(void* dptr, const EnumTable*, uint32_t)
{
   return scalarInt(*static_cast<uint8_t*>(dptr));
}
void setU8(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   // The cast keeps the low 8 bits, so "300" is stored as 44.
   if (argc == 1)
      *static_cast<uint8_t*>(dptr) = static_cast<uint8_t>(StrConvert::toInt(argv[0]));
   else
      usage("(TypeU8) Cannot set multiple args to a single S32.");
}

const char* getS32(void* dptr, const EnumTable*, uint32_t) { return scalarInt(*static_cast<int32_t*>(dptr)); }
void setS32(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<int32_t*>(dptr) = StrConvert::toInt(argv[0]);
   else
      usage("(TypeS32) Cannot set multiple args to a single S32.");
}

// Bools read back as "1" or "0", not as "true" or "false".
const char* getBool(void* dptr, const EnumTable*, uint32_t) { return *static_cast<bool*>(dptr) ? "1" : "0"; }
void setBool(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<bool*>(dptr) = StrConvert::toBool(argv[0]);
   else
      usage("(TypeBool) Cannot set multiple args to a single bool.");
}

const char* getF32(void* dptr, const EnumTable*, uint32_t)
{
   char* out = scalarBuffer();
   StrConvert::formatFloat(out, d(*static_cast<float*>(dptr)));
   return out;
}
void setF32(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<float*>(dptr) = static_cast<float>(StrConvert::toFloat(argv[0]));
   else
      usage("(TypeF32) Cannot set multiple args to a single F32.");
}

// ---- lists ----------------------------------------------------------------------------

const char* getIntList(void* dptr, const EnumTable*, uint32_t)
{
   return joinList(*static_cast<std::vector<int32_t>*>(dptr),
                   [](char* out, size_t, int32_t v) { return intEntry(out, v); });
}
void setIntList(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   // The list is cleared first, so a call with no arguments leaves it empty.
   auto& list = *static_cast<std::vector<int32_t>*>(dptr);
   list.clear();
   if (argc == 1)
      scanList(argv[0], scanInt, list);
   else if (argc > 1)
      for (int i = 0; i < argc; ++i)
         list.push_back(StrConvert::toInt(argv[i]));
   else
      usage("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

const char* getBoolList(void* dptr, const EnumTable*, uint32_t)
{
   return joinList(*static_cast<std::vector<bool>*>(dptr),
                   [](char* out, size_t, bool v) { return intEntry(out, v ? 1 : 0); });
}
void setBoolList(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   auto& list = *static_cast<std::vector<bool>*>(dptr);
   list.clear();
   // A single text is scanned as integers, so "1 0 5" gives true, false, true. Separate arguments
   // go through toBool instead.
   if (argc == 1)
      scanList(argv[0], scanInt, list);
   else if (argc > 1)
      for (int i = 0; i < argc; ++i)
         list.push_back(StrConvert::toBool(argv[i]));
   else
      usage("Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
}

const char* getFloatList(void* dptr, const EnumTable*, uint32_t)
{
   // The blank in the format is the separator that joinList trims from the last entry.
   return joinList(*static_cast<std::vector<float>*>(dptr),
                   [](char* out, size_t size, float v) { return StrConvert::format(out, size, "%f ", d(v)); });
}
void setFloatList(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   auto& list = *static_cast<std::vector<float>*>(dptr);
   list.clear();
   if (argc == 1)
      scanList(argv[0], scanFloat, list);
   else if (argc > 1)
      for (int i = 0; i < argc; ++i)
         list.push_back(static_cast<float>(StrConvert::toFloat(argv[i])));
   else
      usage("Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

// ---- text types -----------------------------------------------------------------------

const char* getString(void* dptr, const EnumTable*, uint32_t)
{
   // A field never set holds a null pointer, which reads as the empty text.
   const char* s = *static_cast<const char**>(dptr);
   return s ? s : "";
}
void setString(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = intern(argv[0]);
   else
      usage("(TypeString) Cannot set multiple args to a single string.");
}
// Shares getString with TypeString and differs only in the second argument passed to intern.
void setCaseString(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = intern(argv[0], true);
   else
      usage("(TypeCaseString) Cannot set multiple args to a single string.");
}
void setFilename(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc != 1)
   {
      usage("(TypeFilename) Cannot set multiple args to a single filename.");
      return;
   }
   // When the path cannot be expanded into the 1024-byte buffer, a warning is printed and the
   // field keeps its old value.
   char buffer[1024];
   if (Con::expandScriptPath(buffer, sizeof(buffer), argv[0]))
      *static_cast<const char**>(dptr) = intern(buffer);
   else
      Con::warn("(TypeFilename) illegal filename detected: %s", argv[0]);
}

// ASCII case folding, one character at a time. The final test makes "abc" and "abcd" differ,
// because only one of them has reached its terminator.
bool sameTextNoCase(const char* a, const char* b)
{
   for (; *a && *b; ++a, ++b)
   {
      char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
      char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
      if (ca != cb)
         return false;
   }
   return *a == *b;
}

const char* getEnum(void* dptr, const EnumTable* tbl, uint32_t)
{
   if (!tbl)
      return "";
   int32_t value = *static_cast<int32_t*>(dptr);
   // A value with no label in the table reads as the empty text.
   for (int32_t i = 0; i < tbl->count; ++i)
      if (tbl->table[i].value == value)
         return tbl->table[i].label;
   return "";
}
void setEnum(void* dptr, int argc, const char** argv, const EnumTable* tbl, uint32_t)
{
   if (argc != 1 || !tbl)
      return;
   // A label that matches nothing stores 0. A missing table or a wrong argument count leaves the
   // field as it was.
   int32_t value = 0;
   for (int32_t i = 0; i < tbl->count; ++i)
      if (sameTextNoCase(tbl->table[i].label, argv[0]))
      {
         value = tbl->table[i].value;
         break;
      }
   *static_cast<int32_t*>(dptr) = value;
}

const char* getFlag(void* dptr, const EnumTable*, uint32_t flag)
{
   // Reads "true" when any bit of the mask is set.
   return (*static_cast<uint32_t*>(dptr) & flag) ? "true" : "false";
}
void setFlag(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t flag)
{
   uint32_t& bits = *static_cast<uint32_t*>(dptr);
   if (argc != 1)
   {
      // A malformed call leaves the value alone instead of forcing the bits on.
      usage("flag must be true or false");
      return;
   }
   // Sets or clears only the masked bits, so other flags in the same word are kept.
   if (StrConvert::toBool(argv[0]))
      bits |= flag;
   else
      bits &= ~flag;
}

// ---- colours --------------------------------------------------------------------------

const char* getColorI(void* dptr, const EnumTable*, uint32_t)
{
   const uint8_t* c = static_cast<uint8_t*>(dptr);
   return formatScalar("%d %d %d %d", c[0], c[1], c[2], c[3]);
}
void setColorI(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   uint8_t* c = static_cast<uint8_t*>(dptr);
   // Red, green and blue start from the current colour and alpha starts at 255. "10 20" therefore
   // sets red and green, keeps blue and makes the colour opaque. Each component keeps only its low
   // 8 bits.
   int32_t v[4] = {c[0], c[1], c[2], 255};
   if (argc == 1)
      scanInts(argv[0], v, 4);
   else if (argc == 3 || argc == 4)
      for (int i = 0; i < argc; ++i)
         v[i] = StrConvert::toInt(argv[i]);
   else
   {
      usage("Color must be set as { r, g, b [,a] }");
      return;
   }
   for (int i = 0; i < 4; ++i)
      c[i] = static_cast<uint8_t>(v[i]);
}

const char* getColorF(void* dptr, const EnumTable*, uint32_t)
{
   const float* c = static_cast<float*>(dptr);
   return formatScalar("%f %f %f %f", d(c[0]), d(c[1]), d(c[2]), d(c[3]));
}
void setColorF(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   float* c = static_cast<float*>(dptr);
   // Works on a copy and writes all four components at once; alpha defaults to 1 when it is not
   // given.
   float v[4] = {c[0], c[1], c[2], 1.0f};
   if (argc == 1)
      scanFloats(argv[0], v, 4);
   else if (argc == 3 || argc == 4)
      for (int i = 0; i < argc; ++i)
         v[i] = static_cast<float>(StrConvert::toFloat(argv[i]));
   else
   {
      usage("Color must be set as { r, g, b [,a] }");
      return;
   }
   std::memcpy(c, v, sizeof(v));
}

// ---- object pointers ---------------------------------------------------------------------

const char* getSimObjectPtr(void* dptr, const EnumTable*, uint32_t)
{
   // An unnamed object has no text form that would find it again by name.
   SimObject* object = static_cast<SimObjectPtr<SimObject>*>(dptr)->get();
   return object && object->getName() ? object->getName() : "";
}
void setSimObjectPtr(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   // Stores whatever Sim::lookupObject returns for the text.
   if (argc == 1)
      *static_cast<SimObjectPtr<SimObject>*>(dptr) = Sim::lookupObject(argv[0]);
   else
      usage("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}

// ---- points, rectangles and boxes --------------------------------------------------------

/// One text of up to `count` numbers, or exactly `count` arguments.
template <class T>
void setVector(void* dptr, int argc, const char** argv, int count, const char* message)
{
   // With one text, only the numbers present are updated, so "5" given to a Point2I sets x and
   // keeps y. Separate arguments must supply every component.
   T* v = static_cast<T*>(dptr);
   if (argc == 1)
   {
      if constexpr (std::is_same_v<T, float>)
         scanFloats(argv[0], v, count);
      else
         scanInts(argv[0], v, count);
   }
   else if (argc == count)
      for (int i = 0; i < count; ++i)
      {
         if constexpr (std::is_same_v<T, float>)
            v[i] = static_cast<float>(StrConvert::toFloat(argv[i]));
         else
            v[i] = StrConvert::toInt(argv[i]);
      }
   else
      usage(message);
}

const char* getPoint2I(void* dptr, const EnumTable*, uint32_t)
{
   const int32_t* p = static_cast<int32_t*>(dptr);
   return formatScalar("%d %d", p[0], p[1]);
}
void setPoint2I(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   setVector<int32_t>(dptr, argc, argv, 2, "Point2I must be set as { x, y } or \"x y\"");
}

const char* getPoint2F(void* dptr, const EnumTable*, uint32_t)
{
   const float* p = static_cast<float*>(dptr);
   return formatScalar("%f %f", d(p[0]), d(p[1]));
}
void setPoint2F(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   setVector<float>(dptr, argc, argv, 2, "Point2F must be set as { x, y } or \"x y\"");
}

const char* getPoint3F(void* dptr, const EnumTable*, uint32_t)
{
   const float* p = static_cast<float*>(dptr);
   // Point3F, Point4F and Box3F print with %g (shortest form), while Point2F, RectF and ColorF
   // print with %f (six decimals).
   return formatScalar("%g %g %g", d(p[0]), d(p[1]), d(p[2]));
}
void setPoint3F(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   setVector<float>(dptr, argc, argv, 3, "Point3F must be set as { x, y, z } or \"x y z\"");
}

const char* getPoint4F(void* dptr, const EnumTable*, uint32_t)
{
   const float* p = static_cast<float*>(dptr);
   return formatScalar("%g %g %g %g", d(p[0]), d(p[1]), d(p[2]), d(p[3]));
}
void setPoint4F(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   setVector<float>(dptr, argc, argv, 4, "Point4F must be set as { x, y, z, w } or \"x y z w\"");
}

const char* getRectI(void* dptr, const EnumTable*, uint32_t)
{
   const int32_t* r = static_cast<int32_t*>(dptr);
   return formatScalar("%d %d %d %d", r[0], r[1], r[2], r[3]);
}
void setRectI(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   setVector<int32_t>(dptr, argc, argv, 4, "RectI must be set as { x, y, w, h } or \"x y w h\"");
}

const char* getRectF(void* dptr, const EnumTable*, uint32_t)
{
   const float* r = static_cast<float*>(dptr);
   return formatScalar("%f %f %f %f", d(r[0]), d(r[1]), d(r[2]), d(r[3]));
}
void setRectF(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   setVector<float>(dptr, argc, argv, 4, "RectF must be set as { x, y, w, h } or \"x y w h\"");
}

const char* getBox3F(void* dptr, const EnumTable*, uint32_t)
{
   const float* b = static_cast<float*>(dptr);
   return formatScalar("%g %g %g %g %g %g", d(b[0]), d(b[1]), d(b[2]), d(b[3]), d(b[4]), d(b[5]));
}
void setBox3F(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   // A box is accepted only as one text. Fewer than six numbers update the leading components and
   // keep the rest.
   if (argc == 1)
      scanFloats(argv[0], static_cast<float*>(dptr), 6);
   else
      usage("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}

// ---- matrices -----------------------------------------------------------------------------
// Row-major 4x4; element (row, column) at row * 4 + column.

const char* getMatrixPosition(void* dptr, const EnumTable*, uint32_t)
{
   const float* m = static_cast<float*>(dptr);
   // The translation is the fourth column (elements 3, 7, 11, 15). Its w is printed only when it
   // differs from 1.
   if (m[15] == 1.0f)
      return formatScalar("%g %g %g", d(m[3]), d(m[7]), d(m[11]));
   return formatScalar("%g %g %g %g", d(m[3]), d(m[7]), d(m[11]), d(m[15]));
}
void setMatrixPosition(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   float* m = static_cast<float*>(dptr);
   // Components not given default to 0 0 0 1, so { 1, 2 } writes the column (1, 2, 0, 1). Only the
   // fourth column is written.
   float column[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   if (argc == 1)
      scanFloats(argv[0], column, 4);
   else if (argc >= 2 && argc <= 4)
      for (int i = 0; i < argc; ++i)
         column[i] = static_cast<float>(StrConvert::toFloat(argv[i]));
   else
   {
      usage("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
      return;
   }
   for (int i = 0; i < 4; ++i)
      m[i * 4 + 3] = column[i];
}

constexpr double kPi = 3.14159265358979323846;

const char* getMatrixRotation(void* dptr, const EnumTable*, uint32_t)
{
   const float* m = static_cast<float*>(dptr);
   auto at = [m](int r, int c) { return static_cast<double>(m[r * 4 + c]); };
   // The trace of a rotation is 1 + 2 cos(angle). Rounding can push the cosine slightly outside
   // [-1, 1], so it is clamped before acos.
   double cosine = (at(0, 0) + at(1, 1) + at(2, 2) - 1.0) * 0.5;
   cosine = std::fmax(-1.0, std::fmin(1.0, cosine));
   double angle = std::acos(cosine);
   // These differences equal 2 sin(angle) times the axis. For 90 degrees about z, m(1,0) - m(0,1)
   // is 1 - (-1) = 2, which normalises to (0, 0, 1).
   double x = at(2, 1) - at(1, 2);
   double y = at(0, 2) - at(2, 0);
   double z = at(1, 0) - at(0, 1);
   double length = std::sqrt(x * x + y * y + z * z);
   if (length > 1e-6)
   {
      x /= length;
      y /= length;
      z /= length;
   }
   else if (cosine > 0.0)
   {
      // No rotation: any axis will do.
      x = 0.0;
      y = 0.0;
      z = 1.0;
      angle = 0.0;
   }
   else
   {
      // Half a turn: the axis comes from the diagonal.
      x = std::sqrt(std::fmax(0.0, (at(0, 0) + 1.0) * 0.5));
      y = std::sqrt(std::fmax(0.0, (at(1, 1) + 1.0) * 0.5));
      z = std::sqrt(std::fmax(0.0, (at(2, 2) + 1.0) * 0.5));
      if (at(0, 1) + at(1, 0) < 0.0)
         y = -y;
      if (at(0, 2) + at(2, 0) < 0.0)
         z = -z;
   }
   // The angle is printed in degrees after the axis.
   return formatScalar("%g %g %g %g", x, y, z, angle * 180.0 / kPi);
}
void setMatrixRotation(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   float* m = static_cast<float*>(dptr);
   float axisAngle[4] = {0.0f, 0.0f, 1.0f, 0.0f};
   if (argc == 1)
      scanFloats(argv[0], axisAngle, 4);
   else if (argc == 4)
      for (int i = 0; i < 4; ++i)
         axisAngle[i] = static_cast<float>(StrConvert::toFloat(argv[i]));
   else
   {
      usage("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
      return;
   }
   double x = axisAngle[0], y = axisAngle[1], z = axisAngle[2];
   double length = std::sqrt(x * x + y * y + z * z);
   double angle = axisAngle[3] * kPi / 180.0;
   // A zero, infinite or NaN axis gives the identity rotation instead of dividing by its length.
   if (length < 1e-12 || !std::isfinite(length))
   {
      x = 0.0;
      y = 0.0;
      z = 1.0;
      angle = 0.0;
   }
   else
   {
      x /= length;
      y /= length;
      z /= length;
   }
   // Axis-angle to matrix with t = 1 - cos. Only the upper-left 3x3 block is written, so the
   // translation column and the bottom row are kept.
   double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
   double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                     {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                     {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
   for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
         m[row * 4 + col] = static_cast<float>(r[row][col]);
}
} // namespace

namespace Con
{
void registerConsoleType(const char* typeName, int type, size_t size, GetDataFunction getter, SetDataFunction setter)
{
   // An id outside the table is ignored. Registering an id a second time replaces the earlier
   // entry.
   if (type < 0 || type >= kMaxConsoleTypes)
      return;
   gTypes[type] = ConsoleTypeRecord{typeName, size, getter, setter};
}

const char* getTypeText(int type, void* base, int index, const EnumTable* tbl, uint32_t flag)
{
   if (!validType(type) || index < 0)
      return "";
   // For a Point2F array (8 bytes per element), index 2 addresses base + 16. index is not checked
   // against the field's element count.
   return gTypes[type].getter(static_cast<char*>(base) + static_cast<size_t>(index) * gTypes[type].size, tbl, flag);
}

void setTypeText(int type, void* base, int index, int argc, const char** argv, const EnumTable* tbl, uint32_t flag)
{
   if (!validType(type) || index < 0)
      return;
   gTypes[type].setter(static_cast<char*>(base) + static_cast<size_t>(index) * gTypes[type].size, argc, argv, tbl,
                       flag);
}

// Exposes the sscanf-style scanners to other files under the Con namespace.
int scanFloats(const char* text, float* out, int count) { return ::scanFloats(text, out, count); }
int scanInts(const char* text, int32_t* out, int count) { return ::scanInts(text, out, count); }

const char* consoleTypeName(int type) { return validType(type) ? gTypes[type].name : ""; }
size_t consoleTypeSize(int type) { return validType(type) ? gTypes[type].size : 0; }
bool isTypeRegistered(int type) { return validType(type); }

void registerCoreTypes()
{
   // Each size here is the array stride getTypeText and setTypeText use, so it has to match the
   // storage of the fields declared with that type.
   registerConsoleType("char", TypeU8, sizeof(uint8_t), getU8, setU8);
   registerConsoleType("int", TypeS32, sizeof(int32_t), getS32, setS32);
   registerConsoleType("intList", TypeIntList, sizeof(std::vector<int32_t>), getIntList, setIntList);
   registerConsoleType("bool", TypeBool, sizeof(bool), getBool, setBool);
   registerConsoleType("boolList", TypeBoolList, sizeof(std::vector<bool>), getBoolList, setBoolList);
   registerConsoleType("float", TypeF32, sizeof(float), getF32, setF32);
   registerConsoleType("floatList", TypeFloatList, sizeof(std::vector<float>), getFloatList, setFloatList);
   registerConsoleType("string", TypeString, sizeof(const char*), getString, setString);
   registerConsoleType("caseString", TypeCaseString, sizeof(const char*), getString, setCaseString);
   registerConsoleType("filename", TypeFilename, sizeof(const char*), getString, setFilename);
   registerConsoleType("enumval", TypeEnumVal, sizeof(int32_t), getEnum, setEnum);
   registerConsoleType("flag", TypeFlag, sizeof(uint32_t), getFlag, setFlag);
   registerConsoleType("ColorI", TypeColorI, 4 * sizeof(uint8_t), getColorI, setColorI);
   registerConsoleType("ColorF", TypeColorF, 4 * sizeof(float), getColorF, setColorF);
   registerConsoleType("SimObjectPtr", TypeSimObjectPtr, sizeof(SimObjectPtr<SimObject>), getSimObjectPtr,
                       setSimObjectPtr);

   registerConsoleType("Point2I", TypePoint2I, 2 * sizeof(int32_t), getPoint2I, setPoint2I);
   registerConsoleType("Point2F", TypePoint2F, 2 * sizeof(float), getPoint2F, setPoint2F);
   registerConsoleType("Point3F", TypePoint3F, 3 * sizeof(float), getPoint3F, setPoint3F);
   registerConsoleType("Point4F", TypePoint4F, 4 * sizeof(float), getPoint4F, setPoint4F);
   registerConsoleType("RectI", TypeRectI, 4 * sizeof(int32_t), getRectI, setRectI);
   registerConsoleType("RectF", TypeRectF, 4 * sizeof(float), getRectF, setRectF);
   registerConsoleType("MatrixPosition", TypeMatrixPosition, 16 * sizeof(float), getMatrixPosition,
                       setMatrixPosition);
   registerConsoleType("MatrixRotation", TypeMatrixRotation, 16 * sizeof(float), getMatrixRotation,
                       setMatrixRotation);
   registerConsoleType("Box3F", TypeBox3F, 6 * sizeof(float), getBox3F, setBox3F);
}
} // namespace Con
