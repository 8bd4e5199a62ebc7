#pragma once
// Console types: conversions between an engine value's storage and the text
// in which scripts see it. Ids are fixed: compiled scripts and saved objects
// never see them, but class fields and bound variables name them.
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
using GetDataFunction = const char* (*)(void* dptr, const EnumTable* tbl, uint32_t flag);
using SetDataFunction = void (*)(void* dptr, int argc, const char** argv, const EnumTable* tbl, uint32_t flag);

constexpr int kMaxConsoleTypes = 64;

/// Later registrations of the same id replace the earlier one.
void registerType(const char* typeName, int type, size_t size, GetDataFunction getter, SetDataFunction setter);
/// Text of element `index` of a field at `base`; "" for an unknown type.
const char* getData(int type, void* base, int index, const EnumTable* tbl = nullptr, uint32_t flag = 0);
void setData(int type, void* base, int index, int argc, const char** argv, const EnumTable* tbl = nullptr,
             uint32_t flag = 0);
const char* getTypeName(int type);
size_t getTypeSize(int type);
bool isTypeRegistered(int type);

/// Registers the scalar and text types the console itself binds variables to.
void registerCoreTypes();
} // namespace Con
