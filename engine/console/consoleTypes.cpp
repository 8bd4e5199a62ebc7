#include "console/consoleTypes.h"

#include <cstring>

#include "console/console.h"
#include "core/strConvert.h"
#include "core/stringTable.h"

namespace
{
struct ConsoleTypeRecord
{
   const char* name = nullptr;
   size_t size = 0;
   Con::GetDataFunction getter = nullptr;
   Con::SetDataFunction setter = nullptr;
};

ConsoleTypeRecord gTypes[Con::kMaxConsoleTypes];

bool validType(int type) { return type >= 0 && type < Con::kMaxConsoleTypes && gTypes[type].getter; }

char* scalarBuffer()
{
   return Con::returnBuffer(256);
}

// ---- core scalar types ----------------------------------------------------

const char* getU8(void* dptr, const EnumTable*, uint32_t)
{
   char* out = scalarBuffer();
   StrConvert::format(out, 256, "%d", *static_cast<uint8_t*>(dptr));
   return out;
}
void setU8(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<uint8_t*>(dptr) = static_cast<uint8_t>(StrConvert::toInt(argv[0]));
   else
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "Cannot set multiple args to a single U8.");
}

const char* getS32(void* dptr, const EnumTable*, uint32_t)
{
   char* out = scalarBuffer();
   StrConvert::format(out, 256, "%d", *static_cast<int32_t*>(dptr));
   return out;
}
void setS32(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<int32_t*>(dptr) = StrConvert::toInt(argv[0]);
   else
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "Cannot set multiple args to a single S32.");
}

const char* getBool(void* dptr, const EnumTable*, uint32_t)
{
   return *static_cast<bool*>(dptr) ? "1" : "0";
}
void setBool(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<bool*>(dptr) = StrConvert::toBool(argv[0]);
   else
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "Cannot set multiple args to a single bool.");
}

const char* getF32(void* dptr, const EnumTable*, uint32_t)
{
   char* out = scalarBuffer();
   StrConvert::format(out, 256, "%g", static_cast<double>(*static_cast<float*>(dptr)));
   return out;
}
void setF32(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<float*>(dptr) = static_cast<float>(StrConvert::toFloat(argv[0]));
   else
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "Cannot set multiple args to a single F32.");
}

const char* getString(void* dptr, const EnumTable*, uint32_t)
{
   const char* s = *static_cast<const char**>(dptr);
   return s ? s : "";
}
void setString(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = intern(argv[0]);
   else
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "Cannot set multiple args to a single string.");
}
void setCaseString(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = intern(argv[0], true);
   else
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "Cannot set multiple args to a single string.");
}
void setFilename(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t)
{
   if (argc != 1)
   {
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "Cannot set multiple args to a single filename.");
      return;
   }
   char buffer[1024];
   if (Con::expandScriptPath(buffer, sizeof(buffer), argv[0]))
      *static_cast<const char**>(dptr) = intern(buffer);
   else
      Con::warn("(TypeFilename) illegal filename detected: %s", argv[0]);
}

const char* getEnum(void* dptr, const EnumTable* tbl, uint32_t)
{
   if (!tbl)
      return "";
   int32_t value = *static_cast<int32_t*>(dptr);
   for (int32_t i = 0; i < tbl->count; ++i)
      if (tbl->table[i].value == value)
         return tbl->table[i].label;
   return "";
}
void setEnum(void* dptr, int argc, const char** argv, const EnumTable* tbl, uint32_t)
{
   if (argc != 1 || !tbl)
      return;
   int32_t value = 0;
   for (int32_t i = 0; i < tbl->count; ++i)
   {
      const char* a = tbl->table[i].label;
      const char* b = argv[0];
      bool same = true;
      for (; *a || *b; ++a, ++b)
      {
         char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
         char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
         if (ca != cb)
         {
            same = false;
            break;
         }
      }
      if (same)
      {
         value = tbl->table[i].value;
         break;
      }
   }
   *static_cast<int32_t*>(dptr) = value;
}

const char* getFlag(void* dptr, const EnumTable*, uint32_t flag)
{
   return (*static_cast<uint32_t*>(dptr) & flag) ? "true" : "false";
}
void setFlag(void* dptr, int argc, const char** argv, const EnumTable*, uint32_t flag)
{
   uint32_t& bits = *static_cast<uint32_t*>(dptr);
   if (argc != 1)
   {
      // A malformed call leaves the value alone instead of forcing the bits on.
      Con::printText(Con::LevelNormal, Con::TypeGeneral, "flag must be true or false");
      return;
   }
   if (StrConvert::toBool(argv[0]))
      bits |= flag;
   else
      bits &= ~flag;
}
} // namespace

namespace Con
{
void registerType(const char* typeName, int type, size_t size, GetDataFunction getter, SetDataFunction setter)
{
   if (type < 0 || type >= kMaxConsoleTypes)
      return;
   gTypes[type] = ConsoleTypeRecord{typeName, size, getter, setter};
}

const char* getData(int type, void* base, int index, const EnumTable* tbl, uint32_t flag)
{
   if (!validType(type))
      return "";
   return gTypes[type].getter(static_cast<char*>(base) + static_cast<size_t>(index) * gTypes[type].size, tbl, flag);
}

void setData(int type, void* base, int index, int argc, const char** argv, const EnumTable* tbl, uint32_t flag)
{
   if (!validType(type))
      return;
   gTypes[type].setter(static_cast<char*>(base) + static_cast<size_t>(index) * gTypes[type].size, argc, argv, tbl,
                       flag);
}

const char* getTypeName(int type) { return validType(type) ? gTypes[type].name : ""; }
size_t getTypeSize(int type) { return validType(type) ? gTypes[type].size : 0; }
bool isTypeRegistered(int type) { return validType(type); }

void registerCoreTypes()
{
   registerType("char", TypeU8, sizeof(uint8_t), getU8, setU8);
   registerType("int", TypeS32, sizeof(int32_t), getS32, setS32);
   registerType("bool", TypeBool, sizeof(bool), getBool, setBool);
   registerType("float", TypeF32, sizeof(float), getF32, setF32);
   registerType("string", TypeString, sizeof(const char*), getString, setString);
   registerType("caseString", TypeCaseString, sizeof(const char*), getString, setCaseString);
   registerType("filename", TypeFilename, sizeof(const char*), getString, setFilename);
   registerType("enumval", TypeEnumVal, sizeof(int32_t), getEnum, setEnum);
   registerType("flag", TypeFlag, sizeof(uint32_t), getFlag, setFlag);
}
} // namespace Con
