/*
 * Formats numbers, currency amounts, dates and times for the locales in a fixed table of eight
 * records. Number texts are parsed and rounded as digit strings by splitNumber, magnitudeText
 * groups the whole part and adds the fraction, and formatNumber or formatCurrency then place the
 * sign and symbol by the order codes. Date and time pictures go through expandPicture, which hands
 * each run of a pattern letter to a lambda that renders the field. Each formatter passes its
 * result through fitted, so a text too long for the caller's capacity comes back empty like
 * invalid input. The user default is looked up by the name in LC_ALL or LANG.
 */
#include "addons/localeFormat.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/strConvert.h"

namespace Locale
{
namespace
{
// Windows-1252 bytes. A hex escape runs on through hex digits, so a name that
// continues with one after an accented letter is split into two literals.
const LocaleInfo Table[] = {
   {0x409, "en_US", 2, 1, 1, ".", ",", "3;0", 2, "$", ".", ",", "3;0", 0, 0, "M/d/yyyy", "dddd, MMMM d, yyyy",
      "h:mm:ss tt", "AM", "PM", "A.D.",
      {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
      {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
      {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
         "December"},
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
   {0x809, "en_GB", 2, 1, 1, ".", ",", "3;0", 2, "\xa3", ".", ",", "3;0", 0, 1, "dd/MM/yyyy", "dd MMMM yyyy",
      "HH:mm:ss", "AM", "PM", "A.D.",
      {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
      {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
      {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
         "December"},
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
   {0x407, "de_DE", 2, 1, 1, ",", ".", "3;0", 2, "\x80", ",", ".", "3;0", 3, 8, "dd.MM.yyyy", "dddd, d. MMMM yyyy",
      "HH:mm:ss", "", "", "n. Chr.",
      {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
      {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
      {"Januar", "Februar", "M\xe4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
         "Dezember"},
      {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}},
   {0x40C, "fr_FR", 2, 1, 1, ",", "\xa0", "3;0", 2, "\x80", ",", "\xa0", "3;0", 3, 8, "dd/MM/yyyy", "dddd d MMMM yyyy",
      "HH:mm:ss", "", "", "ap. J.-C.",
      {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
      {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."},
      {"janvier", "f\xe9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xfbt", "septembre", "octobre",
         "novembre", "d\xe9"
                     "cembre"},
      {"janv.", "f\xe9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xfbt", "sept.", "oct.", "nov.",
         "d\xe9"
         "c."}},
   {0xC0A, "es_ES", 2, 1, 1, ",", ".", "3;0", 2, "\x80", ",", ".", "3;0", 3, 8, "dd/MM/yyyy",
      "dddd, d' de 'MMMM' de 'yyyy", "H:mm:ss", "", "", "d.C.",
      {"domingo", "lunes", "martes", "mi\xe9rcoles", "jueves", "viernes",
         "s\xe1"
         "bado"},
      {"dom", "lun", "mar", "mi\xe9", "jue", "vie",
         "s\xe1"
         "b"},
      {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre",
         "diciembre"},
      {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"}},
   {0x410, "it_IT", 2, 1, 1, ",", ".", "3;0", 2, "\x80", ",", ".", "3;0", 2, 9, "dd/MM/yyyy", "dddd d MMMM yyyy",
      "HH:mm:ss", "", "", "d.C.",
      {"domenica", "luned\xec", "marted\xec", "mercoled\xec", "gioved\xec", "venerd\xec", "sabato"},
      {"dom", "lun", "mar", "mer", "gio", "ven", "sab"},
      {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre",
         "novembre", "dicembre"},
      {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"}},
   {0x413, "nl_NL", 2, 1, 1, ",", ".", "3;0", 2, "\x80", ",", ".", "3;0", 2, 12, "d-M-yyyy", "dddd d MMMM yyyy",
      "H:mm:ss", "", "", "n.Chr.",
      {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"},
      {"zo", "ma", "di", "wo", "do", "vr", "za"},
      {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober", "november",
         "december"},
      {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}},
   {0x416, "pt_BR", 2, 1, 1, ",", ".", "3;0", 2, "R$", ",", ".", "3;0", 2, 9, "dd/MM/yyyy",
      "dddd, d' de 'MMMM' de 'yyyy", "HH:mm:ss", "", "", "d.C.",
      {"domingo", "segunda-feira",
         "ter\xe7"
         "a-feira",
         "quarta-feira", "quinta-feira", "sexta-feira",
         "s\xe1"
         "bado"},
      {"dom", "seg", "ter", "qua", "qui", "sex",
         "s\xe1"
         "b"},
      {"janeiro", "fevereiro", "mar\xe7o", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro",
         "novembro", "dezembro"},
      {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"}},
};

// A linear scan, null when absent. userDefault dereferences the result for EnglishUS unchecked, so
// the 0x409 record must stay in the table.
const LocaleInfo* findInTable(uint32_t lcid)
{
   for (const LocaleInfo& info : Table)
      if (info.lcid == lcid)
         return &info;
   return nullptr;
}

bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}

/// A number text split into its parts, already rounded to `numDigits`.
struct Digits
{
   bool negative = false;
   std::string whole; ///< no leading zeros; empty for zero
   std::string fraction;
};

// Accepts only an optional '-', one or more digits, then optionally '.' and one or more digits
// ending the text; "+1", ".5", "1." and "1e3" all fail. With numDigits 2, "-007.5" gives negative,
// whole "7" and fraction "50".
bool splitNumber(std::string_view value, uint32_t numDigits, Digits& out)
{
   size_t pos = 0;
   if (pos < value.size() && value[pos] == '-')
   {
      out.negative = true;
      ++pos;
   }
   size_t wholeStart = pos;
   while (pos < value.size() && isDigit(value[pos]))
      ++pos;
   if (pos == wholeStart)
      return false;
   std::string_view whole = value.substr(wholeStart, pos - wholeStart);
   std::string_view fraction;
   if (pos < value.size())
   {
      if (value[pos] != '.')
         return false;
      size_t fractionStart = ++pos;
      while (pos < value.size() && isDigit(value[pos]))
         ++pos;
      // The point must be followed by digits that reach the end, so trailing spaces or a second
      // point are refused.
      if (pos == fractionStart || pos != value.size())
         return false;
      fraction = value.substr(fractionStart);
   }

   // Leading zeros go, and an all-zero whole part becomes empty; magnitudeText decides later
   // whether a "0" is printed for it.
   size_t firstSignificant = whole.find_first_not_of('0');
   out.whole = firstSignificant == std::string_view::npos ? std::string() : std::string(whole.substr(firstSignificant));
   // Truncated to numDigits, then padded with zeros to exactly that length; the dropped digits
   // matter only through the rounding below.
   out.fraction.assign(fraction.substr(0, std::min<size_t>(fraction.size(), numDigits)));
   out.fraction.resize(numDigits, '0');

   // Halves round away from zero, on the digits themselves: going through a
   // double would turn "0.125" into 0.12499999...
   if (fraction.size() > numDigits && fraction[numDigits] >= '5')
   {
      // The carry walks left from the last fraction digit, turning 9s into 0s, then into the whole
      // part. With numDigits 2, "9.996" gives fraction "99" and next digit '6': the fraction
      // becomes "00", the whole "9" becomes "0", and the remaining carry inserts a '1', giving
      // 10.00.
      bool carry = true;
      for (size_t i = out.fraction.size(); carry && i-- > 0;)
      {
         carry = out.fraction[i] == '9';
         out.fraction[i] = carry ? '0' : static_cast<char>(out.fraction[i] + 1);
      }
      for (size_t i = out.whole.size(); carry && i-- > 0;)
      {
         carry = out.whole[i] == '9';
         out.whole[i] = carry ? '0' : static_cast<char>(out.whole[i] + 1);
      }
      // Also reached when the whole part was empty: "0.996" at two digits becomes whole "1",
      // fraction "00".
      if (carry)
         out.whole.insert(out.whole.begin(), '1');
   }
   // A value that rounds to zero drops its sign, so "-0.001" at two digits prints with no minus or
   // parentheses.
   if (out.whole.empty() && out.fraction.find_first_not_of('0') == std::string::npos)
      out.negative = false;
   return true;
}

// Single-size groupings 0 to 9 and the three-then-twos 32 are accepted; any other value makes the
// formatters answer empty.
bool validGrouping(uint32_t grouping)
{
   return grouping <= 9 || grouping == 32;
}

/// The digits before the point with separators: the group next to the point
/// has the first grouping digit, the others repeat the last one (32 groups
/// three, then twos).
std::string groupWhole(const std::string& whole, uint32_t grouping, const std::string& separator)
{
   // A two-digit grouping splits into first and repeated size: 32 gives 3 then 2, while 3 gives 3
   // then 3. With 32, "1234567" is cut from the right into "567", "34", "12" and joined as
   // 12,34,567; with 3 it becomes 1,234,567.
   uint32_t first = grouping >= 10 ? grouping / 10 : grouping;
   uint32_t rest = grouping >= 10 ? grouping % 10 : grouping;
   // Grouping 0, or a whole part no longer than the first group, needs no separator.
   if (first == 0 || whole.size() <= first)
      return whole;
   std::string out;
   size_t end = whole.size();
   size_t size = first;
   std::vector<std::string_view> groups;
   while (end > 0)
   {
      // A repeated size of zero takes all remaining digits as one last group.
      size_t take = (size == 0) ? end : std::min(end, size);
      groups.push_back(std::string_view(whole).substr(end - take, take));
      end -= take;
      size = rest;
   }
   // Groups were collected from the right, so they are appended in reverse.
   for (size_t i = groups.size(); i-- > 0;)
   {
      out.append(groups[i]);
      if (i)
         out += separator;
   }
   return out;
}

/// The magnitude as text: grouped whole digits, the separator, the fraction.
std::string magnitudeText(const Digits& digits, uint32_t leadingZero, uint32_t grouping, const std::string& decimalSep,
   const std::string& thousandSep)
{
   std::string text;
   // An empty whole part prints "0" when leadingZero is set or there is no fraction; otherwise
   // nothing, so 0.5 at two digits without leading zero reads ".50" with the locale's point.
   if (digits.whole.empty())
      text = (leadingZero || digits.fraction.empty()) ? "0" : "";
   else
      text = groupWhole(digits.whole, grouping, thousandSep);
   if (!digits.fraction.empty())
      text += decimalSep + digits.fraction;
   return text;
}

std::string fitted(std::string text, size_t capacity)
{
   // Strictly less so the terminating zero fits: "1.00" needs a capacity of at least 5, and
   // capacity 0 always gives the empty text.
   return text.size() < capacity ? text : std::string();
}

int daysInMonth(int year, int month)
{
   static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
   // A year divisible by 100 is leap only when also divisible by 400; month must be 1 to 12 for
   // the table index.
   bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
   return month == 2 && leap ? 29 : Days[month - 1];
}

std::string twoDigits(int value, bool padded)
{
   std::string text = StrConvert::fromInt(value);
   // Only a single digit is padded: 7 becomes "07", 12 stays "12".
   return padded && text.size() < 2 ? "0" + text : text;
}

/// Walks a picture: quoted text is copied without its quotes ('' is one
/// quote), runs of a pattern letter go to `field` with their length, and
/// every other character is copied.
template <typename Field>
std::string expandPicture(std::string_view picture, std::string_view letters, Field field)
{
   std::string out;
   size_t pos = 0;
   while (pos < picture.size())
   {
      char c = picture[pos];
      // A doubled quote outside quoted text is one literal quote.
      if (c == '\'' && pos + 1 < picture.size() && picture[pos + 1] == '\'')
      {
         out += '\'';
         pos += 2;
         continue;
      }
      // Quoted text runs to the next lone quote, or to the end of the picture when none follows.
      if (c == '\'')
      {
         ++pos;
         while (pos < picture.size())
         {
            if (picture[pos] == '\'')
            {
               if (pos + 1 < picture.size() && picture[pos + 1] == '\'')
               {
                  out += '\'';
                  pos += 2;
                  continue;
               }
               ++pos;
               break;
            }
            out += picture[pos++];
         }
         continue;
      }
      if (letters.find(c) == std::string_view::npos)
      {
         out += c;
         ++pos;
         continue;
      }
      // A run of one letter is passed whole with its length, so "dddd" is one call with 4 and
      // "ddddd" one call with 5.
      size_t run = 1;
      while (pos + run < picture.size() && picture[pos + run] == c)
         ++run;
      out += field(c, run);
      pos += run;
   }
   return out;
}
} // namespace

const LocaleInfo& userDefault()
{
   // LC_ALL is asked before LANG, and the first one set and non-empty decides: an unknown name
   // there falls back to en_US without trying the next, so LC_ALL "C" with LANG "de_DE.UTF-8"
   // yields en_US.
   for (const char* variable : {"LC_ALL", "LANG"})
   {
      const char* value = std::getenv(variable);
      if (value && *value)
      {
         const LocaleInfo* info = findByName(value);
         return info ? *info : *findInTable(EnglishUS);
      }
   }
   return *findInTable(EnglishUS);
}

const LocaleInfo* findByName(std::string_view posixLocale)
{
   // Everything from the first '.' or '@' is cut, so "fr_FR.UTF-8@euro" matches "fr_FR"; the
   // comparison is exact and case-sensitive.
   std::string_view name = posixLocale.substr(0, posixLocale.find_first_of(".@"));
   for (const LocaleInfo& info : Table)
      if (name == info.name)
         return &info;
   return nullptr;
}

const LocaleInfo* find(uint32_t lcid)
{
   // For these two identifiers the answer is never null, since userDefault always returns a table
   // record.
   if (lcid == 0 || lcid == UserDefault)
      return &userDefault();
   return findInTable(lcid);
}

bool isValid(uint32_t lcid)
{
   // Asks the table directly, so 0 and UserDefault are not valid here although find answers them.
   return findInTable(lcid) != nullptr;
}

uint32_t groupingValue(const char* grouping)
{
   return static_cast<uint32_t>(StrConvert::toInt(grouping));
}

NumberFormat numberFormatOf(const LocaleInfo& locale)
{
   NumberFormat format;
   // Values are copied unchanged; range checks happen only when a formatter uses the format.
   format.numDigits = static_cast<uint32_t>(locale.digits);
   format.leadingZero = static_cast<uint32_t>(locale.leadingZero);
   format.grouping = groupingValue(locale.grouping);
   format.decimalSep = locale.decimalSep;
   format.thousandSep = locale.thousandSep;
   format.negativeOrder = static_cast<uint32_t>(locale.negativeNumber);
   return format;
}

CurrencyFormat currencyFormatOf(const LocaleInfo& locale)
{
   CurrencyFormat format;
   // Currency shares leadingZero with numbers but has its own digits, separators and grouping.
   format.numDigits = static_cast<uint32_t>(locale.currencyDigits);
   format.leadingZero = static_cast<uint32_t>(locale.leadingZero);
   format.grouping = groupingValue(locale.monGrouping);
   format.decimalSep = locale.monDecimalSep;
   format.thousandSep = locale.monThousandSep;
   format.negativeOrder = static_cast<uint32_t>(locale.negativeCurrency);
   format.positiveOrder = static_cast<uint32_t>(locale.positiveCurrency);
   format.currencySymbol = locale.currency;
   return format;
}

std::string formatNumber(std::string_view value, const NumberFormat& format, size_t capacity)
{
   Digits digits;
   // Any out-of-range field or unreadable value gives the empty text before formatting. With
   // en_US, "-1234.5" becomes "1,234.50", and order 1 makes it "-1,234.50".
   if (format.numDigits > 9 || !validGrouping(format.grouping) || format.negativeOrder > 4 ||
       !splitNumber(value, format.numDigits, digits))
      return {};
   std::string text =
      magnitudeText(digits, format.leadingZero, format.grouping, format.decimalSep, format.thousandSep);
   if (digits.negative)
   {
      // Orders 0 to 4: parentheses, leading minus, minus and space, trailing minus, space and
      // trailing minus.
      switch (format.negativeOrder)
      {
      case 0: text = "(" + text + ")"; break;
      case 1: text = "-" + text; break;
      case 2: text = "- " + text; break;
      case 3: text += "-"; break;
      default: text += " -"; break;
      }
   }
   return fitted(std::move(text), capacity);
}

std::string formatCurrency(std::string_view value, const CurrencyFormat& format, size_t capacity)
{
   Digits digits;
   // Positive orders 0 to 3 put the symbol before or after the number, without or with a space;
   // negative orders 0 to 15 pick one of the layouts below. With de_DE, "1234.5" becomes
   // "1.234,50", and positive order 3 adds a space and the symbol after it.
   if (format.numDigits > 9 || !validGrouping(format.grouping) || format.negativeOrder > 15 ||
       format.positiveOrder > 3 || !splitNumber(value, format.numDigits, digits))
      return {};
   const std::string n =
      magnitudeText(digits, format.leadingZero, format.grouping, format.decimalSep, format.thousandSep);
   const std::string& s = format.currencySymbol;
   if (!digits.negative)
   {
      switch (format.positiveOrder)
      {
      case 0: return fitted(s + n, capacity);
      case 1: return fitted(n + s, capacity);
      case 2: return fitted(s + " " + n, capacity);
      default: return fitted(n + " " + s, capacity);
      }
   }
   std::string text;
   // For de_DE's negative order 8 the same value negated reads "-1.234,50", a space, then the
   // symbol.
   switch (format.negativeOrder)
   {
   case 0: text = "(" + s + n + ")"; break;
   case 1: text = "-" + s + n; break;
   case 2: text = s + "-" + n; break;
   case 3: text = s + n + "-"; break;
   case 4: text = "(" + n + s + ")"; break;
   case 5: text = "-" + n + s; break;
   case 6: text = n + "-" + s; break;
   case 7: text = n + s + "-"; break;
   case 8: text = "-" + n + " " + s; break;
   case 9: text = "-" + s + " " + n; break;
   case 10: text = n + " " + s + "-"; break;
   case 11: text = s + " " + n + "-"; break;
   case 12: text = s + " -" + n; break;
   case 13: text = n + "- " + s; break;
   case 14: text = "(" + s + " " + n + ")"; break;
   default: text = "(" + n + " " + s + ")"; break;
   }
   return fitted(std::move(text), capacity);
}

bool isValidDate(const Date& date)
{
   // Month is range-checked before daysInMonth, whose table index needs 1 to 12.
   return date.year >= 1601 && date.year <= 30827 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
          date.day <= daysInMonth(date.year, date.month);
}

int dayOfWeek(const Date& date)
{
   // Days from the civil epoch (proleptic Gregorian), then 1970-01-01 was a Thursday.
   int y = date.year - (date.month <= 2 ? 1 : 0);
   // Subtracting 399 makes the division floor for negative years, so each era spans 400 whole
   // years.
   int era = (y >= 0 ? y : y - 399) / 400;
   int yearOfEra = y - era * 400;
   int m = date.month;
   // Months are counted from March, so the leap day falls last in the year: March gives 0 and
   // January, as 1 + 9, gives (1530 + 2) / 5 = 306.
   int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
   int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
   long long days = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
   // For 1970-01-01: y 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, days 0, and (0
   // + 7 + 4) % 7 = 4; the +7 keeps earlier days from going negative.
   return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::string formatDate(const LocaleInfo& locale, const Date& date, std::string_view picture, size_t capacity)
{
   if (!isValidDate(date))
      return {};
   // 'g' in a run of any length gives the era text.
   std::string text = expandPicture(picture, "dMyg", [&](char letter, size_t run) -> std::string {
      switch (letter)
      {
      case 'd':
         // Four or more letters give the full name, three the abbreviation, two a zero-padded
         // number and one the plain number; month names index from 0, so month 1 reads element 0.
         if (run >= 4)
            return locale.dayNames[static_cast<size_t>(dayOfWeek(date))];
         if (run == 3)
            return locale.abbrevDayNames[static_cast<size_t>(dayOfWeek(date))];
         return twoDigits(date.day, run == 2);
      case 'M':
         if (run >= 4)
            return locale.monthNames[static_cast<size_t>(date.month - 1)];
         if (run == 3)
            return locale.abbrevMonthNames[static_cast<size_t>(date.month - 1)];
         return twoDigits(date.month, run == 2);
      case 'y':
         // For the year 2024, "yyy" and "yyyy" give "2024", "yy" gives "24" and "y" gives "4".
         if (run >= 3)
            return StrConvert::fromInt(date.year);
         // "y" is the last digit alone.
         return run == 2 ? twoDigits(date.year % 100, true) : StrConvert::fromInt(date.year % 10);
      default: return locale.era;
      }
   });
   return fitted(std::move(text), capacity);
}

std::string formatTime(const LocaleInfo& locale, const Time& time, std::string_view picture, size_t capacity)
{
   // An out-of-range field gives the empty text.
   if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
       time.second > 59)
      return {};
   std::string text = expandPicture(picture, "hHmst", [&](char letter, size_t run) -> std::string {
      bool padded = run >= 2;
      switch (letter)
      {
      // Twelve-hour clock: hours 0 and 12 show as 12, and 13 as 1.
      case 'h': return twoDigits(time.hour % 12 == 0 ? 12 : time.hour % 12, padded);
      case 'H': return twoDigits(time.hour, padded);
      case 'm': return twoDigits(time.minute, padded);
      case 's': return twoDigits(time.second, padded);
      default:
      {
         // A single 't' keeps only the marker's first character; locales with empty markers, such
         // as de_DE, print nothing here.
         std::string marker = time.hour < 12 ? locale.am : locale.pm;
         return run == 1 ? marker.substr(0, 1) : marker;
      }
      }
   });
   return fitted(std::move(text), capacity);
}
} // namespace Locale
