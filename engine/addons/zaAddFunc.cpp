#include "addons/zaAddFunc.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <string>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "console/simGroup.h"
#include "console/simSet.h"
#include "core/stringTable.h"
#include "core/strConvert.h"

IMPLEMENT_CONOBJECT(zaAddFunc);

namespace
{
/// Room the Windows formatting calls were given, with the terminating zero.
constexpr size_t NumberCapacity = 100;
constexpr size_t FormatedCurrencyCapacity = 50;
constexpr size_t DateCapacity = 256;
constexpr size_t TimeCapacity = 100;
/// Separators keep up to 3 characters, the currency symbol up to 14.
constexpr size_t MaxSeparator = 3;

/// A C scan of "%x": blanks, an optional sign and "0x", then hex digits.
bool scanHex(const char* text, uint32_t& value)
{
   const char* p = text;
   while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
      ++p;
   bool negative = *p == '-';
   if (*p == '-' || *p == '+')
      ++p;
   if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])))
      p += 2;
   if (!std::isxdigit(static_cast<unsigned char>(*p)))
      return false;
   uint32_t result = 0;
   for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
   {
      char c = *p;
      uint32_t digit = c <= '9' ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
      result = result * 16 + digit;
   }
   value = negative ? 0u - result : result;
   return true;
}

const Locale::LocaleInfo& localeOf(uint32_t lcid)
{
   const Locale::LocaleInfo* info = Locale::find(lcid);
   return info ? *info : Locale::userDefault();
}

/// Year, month and day from a method's arguments.
Locale::Date dateOf(const Con::ArgReader& args)
{
   return {args.getInt(0), args.getInt(1), args.getInt(2)};
}

bool derivesFrom(const SimObject* object, const AbstractClassRep* base)
{
   for (const AbstractClassRep* rep = object ? object->classRecord() : nullptr; rep; rep = rep->parentClass())
      if (rep == base)
         return true;
   return false;
}

/// Script objects of another class can share the class's namespace; the
/// methods act only on real zaAddFunc objects.
bool isAddFunc(zaAddFunc* object)
{
   return dynamic_cast<zaAddFunc*>(static_cast<SimObject*>(object)) != nullptr;
}

} // namespace

bool zaAddFunc::setLocaleName(const char* primary, const char* sub, const char* sort)
{
   uint32_t p = 0, s = 0, o = 0;
   bool known = false;
   if (scanHex(primary, p) && scanHex(sub, s) && scanHex(sort, o))
   {
      const uint32_t lcid = ((o & 0xFFFF) << 16) | (((s << 10) | p) & 0xFFFF);
      known = Locale::isValid(lcid);
      if (known)
         locale = lcid;
   }
   if (!known)
      locale = Locale::UserDefault;
   formats.push_back(Locale::numberFormatOf(localeOf(locale)));
   currentFormat = static_cast<int32_t>(formats.size() - 1);
   return known;
}

Locale::NumberFormat zaAddFunc::currentNumberFormat() const
{
   if (currentFormat >= 0 && static_cast<size_t>(currentFormat) < formats.size())
      return formats[static_cast<size_t>(currentFormat)];
   return {};
}

// ---- script face ---------------------------------------------------------------------

// "0" the locale was set, "1" the user default was taken instead.
// obj.SetLocaleName(primaryLanguage, subLanguage, sortId)
EngineMethod(zaAddFunc, SetLocaleName, const char*, 3, 3)
{
   if (!isAddFunc(object))
      return "";
   return object->setLocaleName(args.text(0), args.text(1), args.text(2)) ? "0" : "1";
}

// Appends a number format read from the fields of the named object; a field
// whose name the engine has never seen keeps the current format's value.
// obj.SetLocaleNumberFormat(formatObject)
EngineMethod(zaAddFunc, SetLocaleNumberFormat, const char*, 1, 1)
{
   if (!isAddFunc(object))
      return "";
   SimObject* source = Sim::lookupObject(args.text(0));
   if (!source)
      return "0";
   Locale::NumberFormat format = object->currentNumberFormat();
   // Looked up, never interned: a name no script has used stays unknown.
   auto field = [&](const char* name) -> const char* {
      InternedString key = StringTable::instance()->find(name);
      return key ? source->getFieldText(key) : nullptr;
   };
   auto number = [&](const char* name, uint32_t& out) {
      if (const char* text = field(name))
         out = static_cast<uint32_t>(StrConvert::toInt(text));
   };
   auto separator = [&](const char* name, std::string& out) {
      if (const char* text = field(name))
         out = std::string(text).substr(0, MaxSeparator);
   };
   number("NumDigits", format.numDigits);
   number("LeadingZero", format.leadingZero);
   separator("lpDecimalSep", format.decimalSep);
   separator("lpThousandSep", format.thousandSep);
   number("NegativeOrder", format.negativeOrder);
   number("Grouping", format.grouping);
   object->formats.push_back(format);
   return Con::textResult(StrConvert::fromInt(static_cast<int32_t>(object->formats.size() - 1)));
}

// The number in the current format, or in the format of the given index.
// obj.LocaleNumber(number[, formatIndex])
EngineMethod(zaAddFunc, LocaleNumber, const char*, 1, 2)
{
   if (!isAddFunc(object))
      return "";
   const int32_t index = args.getInt(1, object->currentFormat);
   if (index < 0 || static_cast<size_t>(index) >= object->formats.size())
      return "";
   return Con::textResult(
      Locale::formatNumber(args.text(0), object->formats[static_cast<size_t>(index)], NumberCapacity));
}

// obj.LocaleCurrency(number)
EngineMethod(zaAddFunc, LocaleCurrency, const char*, 1, 1)
{
   if (!isAddFunc(object))
      return "";
   return Con::textResult(
      Locale::formatCurrency(args.text(0), Locale::currencyFormatOf(localeOf(object->locale)), NumberCapacity));
}

// The locale's currency form with the given digits after the point.
// obj.LocaleCurrencyFormated(number, digits)
EngineMethod(zaAddFunc, LocaleCurrencyFormated, const char*, 2, 2)
{
   if (!isAddFunc(object))
      return "";
   Locale::CurrencyFormat format = Locale::currencyFormatOf(localeOf(object->locale));
   format.numDigits = static_cast<uint32_t>(args.getInt(1));
   return Con::textResult(Locale::formatCurrency(args.text(0), format, FormatedCurrencyCapacity));
}

// obj.LocaleLongDate(year, month, day)
EngineMethod(zaAddFunc, LocaleLongDate, const char*, 3, 3)
{
   if (!isAddFunc(object))
      return "";
   const Locale::LocaleInfo& info = localeOf(object->locale);
   return Con::textResult(Locale::formatDate(info, dateOf(args), info.longDate, DateCapacity));
}

// obj.LocaleShortDate(year, month, day)
EngineMethod(zaAddFunc, LocaleShortDate, const char*, 3, 3)
{
   if (!isAddFunc(object))
      return "";
   const Locale::LocaleInfo& info = localeOf(object->locale);
   return Con::textResult(Locale::formatDate(info, dateOf(args), info.shortDate, DateCapacity));
}

// obj.LocaleCustomDate(year, month, day, picture)
EngineMethod(zaAddFunc, LocaleCustomDate, const char*, 4, 4)
{
   if (!isAddFunc(object))
      return "";
   return Con::textResult(Locale::formatDate(localeOf(object->locale), dateOf(args), args.text(3), DateCapacity));
}

// Times always use the user's default locale.
// obj.LocaleTime(hour, minute, second)
EngineMethod(zaAddFunc, LocaleTime, const char*, 3, 3)
{
   if (!isAddFunc(object))
      return "";
   const Locale::LocaleInfo& info = Locale::userDefault();
   const Locale::Time time{args.getInt(0), args.getInt(1), args.getInt(2)};
   return Con::textResult(Locale::formatTime(info, time, info.timeFormat, TimeCapacity));
}

// "0" stored, "1" the cells text does not hold width x height numbers.
// obj.MazeMatrixSet(width, height, cells)
EngineMethod(zaAddFunc, MazeMatrixSet, const char*, 3, 3)
{
   if (!isAddFunc(object))
      return "";
   return object->maze.set(args.getInt(0), args.getInt(1), args.text(2)) ? "0" : "1";
}

// The path "x1 y1 ... x2 y2", or "1" no path, "2" same cell, "3" bad target.
// obj.MazeMatrixFind(x1, y1, x2, y2)
EngineMethod(zaAddFunc, MazeMatrixFind, const char*, 4, 4)
{
   if (!isAddFunc(object))
      return "";
   return Con::textResult(object->maze.find(args.getInt(0), args.getInt(1), args.getInt(2), args.getInt(3)));
}

// Names of the GUI profiles, each followed by a blank.
// obj.GEditGetProfiles()
EngineMethod(zaAddFunc, GEditGetProfiles, const char*, 0, 0)
{
   if (!isAddFunc(object))
      return "";
   AbstractClassRep* profileClass = AbstractClassRep::findClassRep("GuiControlProfile");
   SimGroup* group = Sim::getGuiDataGroup();
   if (!profileClass || !group)
      return "";
   std::string names;
   for (SimObject* member : *group)
      if (derivesFrom(member, profileClass))
      {
         const char* name = member->getName();
         names += name ? name : "";
         names += ' ';
      }
   return Con::textResult(names);
}

// Registered for the method name alone: scripts call
// zaAddFunc::MazeMatrixClear() from inside a method of the object, and it
// acts on the object whose method runs. Called as a method it fails the
// argument count.
static const char* zaAddFuncMazeMatrixClear(SimObject* self, int, const char**)
{
   auto* object = dynamic_cast<zaAddFunc*>(self);
   return object && object->maze.clear() ? "0" : "1";
}
// zaAddFunc::MazeMatrixClear() from a method of the object
static ConsoleConstructor sMazeMatrixClear("zaAddFunc", "MazeMatrixClear", zaAddFuncMazeMatrixClear, "", 1, 1);
