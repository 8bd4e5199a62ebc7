#pragma once
// Console types: conversions between an engine value's storage and the text
// in which scripts see it. Ids are fixed: compiled scripts and saved objects
// never see them, but class fields and bound variables name them.
//
// Storage each type converts (one element; array fields repeat it):
//   TypeU8 uint8_t, TypeS32 int32_t, TypeBool bool, TypeF32 float,
//   TypeIntList std::vector<int32_t>, TypeBoolList std::vector<bool>,
//   TypeFloatList std::vector<float>,
//   TypeString / TypeCaseString / TypeFilename InternedString,
//   TypeEnumVal int32_t, TypeFlag uint32_t (bits of the field's flag mask),
//   TypeColorI 4 x uint8_t (r g b a), TypeColorF 4 x float,
//   TypeSimObjectPtr SimObjectPtr<SimObject> (cleared when the object goes),
//   TypePoint2I 2 x int32_t, TypePoint2F 2 x float, TypePoint3F 3 x float,
//   TypePoint4F 4 x float, TypeRectI 4 x int32_t (x y w h), TypeRectF 4 x float,
//   TypeMatrixPosition / TypeMatrixRotation 16 x float, row-major, the
//   translation in the last column (elements 3, 7, 11, 15),
//   TypeBox3F 6 x float (min x y z, max x y z).
#include <cstddef>
#include <cstdint>

struct EnumTable
{
   struct Entry
   {
      int32_t value;
      const char* label;
   };
   int32_t count;
   const Entry* table;
};

enum ConsoleTypeId : int
{
   TypeU8 = 0,
   TypeS32 = 1,
   TypeIntList = 2,
   TypeBool = 3,
   TypeBoolList = 4,
   TypeF32 = 5,
   TypeFloatList = 6,
   TypeString = 7,
   TypeCaseString = 8,
   TypeFilename = 9,
   TypeEnumVal = 10,
   TypeFlag = 11,
   TypeColorI = 12,
   TypeColorF = 13,
   TypeSimObjectPtr = 14,
   TypePoint2I = 15,
   TypePoint2F = 16,
   TypePoint3F = 17,
   TypePoint4F = 18,
   TypeRectI = 19,
   TypeRectF = 20,
   TypeMatrixPosition = 21,
   TypeMatrixRotation = 22,
   TypeBox3F = 23,
   TypeGuiProfile = 24,
   TypeAudioDescriptionPtr = 32,
   TypeAudioProfilePtr = 33,
   TypeAudioEnvironmentPtr = 42,
   TypeAudioSampleEnvironmentPtr = 43,
};

namespace Con
{
/// Getters return text in the console's return buffer (or stored interned
/// text), valid until the next script call.
using GetDataFunction = const char* (*)(void* dptr, const EnumTable* tbl, uint32_t flag);
using SetDataFunction = void (*)(void* dptr, int argc, const char** argv, const EnumTable* tbl, uint32_t flag);

constexpr int kMaxConsoleTypes = 64;

/// Later registrations of the same id replace the earlier one.
void registerConsoleType(const char* typeName, int type, size_t size, GetDataFunction getter, SetDataFunction setter);
/// Text of element `index` of a field at `base`; "" for an unknown type.
const char* getTypeText(int type, void* base, int index, const EnumTable* tbl = nullptr, uint32_t flag = 0);
/// Sets element `index` from argc texts (scripts always pass one).
void setTypeText(int type, void* base, int index, int argc, const char** argv, const EnumTable* tbl = nullptr,
                 uint32_t flag = 0);
/// Reads up to `count` numbers from the front of a vector text the way the
/// vector types do (a C scan of "%f %f ..." or "%d %d ..."): reading stops
/// at the first word that is not a number. Elements not read keep their
/// value; returns how many were read.
int scanFloats(const char* text, float* out, int count);
int scanInts(const char* text, int32_t* out, int count);
/// The registered name, "" for an unknown type.
const char* consoleTypeName(int type);
size_t consoleTypeSize(int type);
bool isTypeRegistered(int type);

/// Registers the core types (0 to 14) and the math types (15 to 23).
void registerCoreTypes();
} // namespace Con
