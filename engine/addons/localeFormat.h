#pragma once
// Locale-aware number, currency, date and time texts for scripts.
//
// Scripts name locales by their Windows identifiers, and games were written
// against the results the Windows national-language services give. Those
// services do not exist here, and the host's C library usually carries no
// locales but C, so the engine keeps its own table of Western locales and
// formats by the documented Windows rules. Texts are Windows-1252 bytes,
// which is what the engine's fonts read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Locale
{
/// The user's default locale (the identifier 0 means the same).
constexpr uint32_t UserDefault = 0x400;
constexpr uint32_t EnglishUS = 0x409;

/// Everything the formatters read of one locale.
struct LocaleInfo
{
   uint32_t lcid;
   const char* name; ///< language_TERRITORY, as in LANG
   int digits;       ///< digits after the decimal point
   int leadingZero;
   int negativeNumber; ///< negative-number order, 0..4
   const char* decimalSep;
   const char* thousandSep;
   const char* grouping; ///< e.g. "3;0"
   int currencyDigits;
   const char* currency;
   const char* monDecimalSep;
   const char* monThousandSep;
   const char* monGrouping;
   int positiveCurrency; ///< positive currency order, 0..3
   int negativeCurrency; ///< negative currency order, 0..15
   const char* shortDate;
   const char* longDate;
   const char* timeFormat;
   const char* am;
   const char* pm;
   const char* era;
   std::array<const char*, 7> dayNames; ///< Sunday first
   std::array<const char*, 7> abbrevDayNames;
   std::array<const char*, 12> monthNames;
   std::array<const char*, 12> abbrevMonthNames;
};

/// The record for this identifier (0 and UserDefault give the user's
/// default), or null when the table does not hold it.
const LocaleInfo* find(uint32_t lcid);
/// Whether the table holds this identifier (the user default's stand-ins
/// 0 and UserDefault do not count).
bool isValid(uint32_t lcid);
/// The locale named by LC_ALL, else LANG (language_TERRITORY, any encoding
/// suffix ignored), else en-US.
const LocaleInfo& userDefault();
/// Finds the locale named by a LANG-style text; null when none matches.
const LocaleInfo* findByName(std::string_view posixLocale);

/// The integer a grouping text starts with, read like atoi ("3;0" gives 3).
uint32_t groupingValue(const char* grouping);

struct NumberFormat
{
   uint32_t numDigits = 0;
   uint32_t leadingZero = 0;
   uint32_t grouping = 0;
   std::string decimalSep;
   std::string thousandSep;
   uint32_t negativeOrder = 0;
};

struct CurrencyFormat
{
   uint32_t numDigits = 0;
   uint32_t leadingZero = 0;
   uint32_t grouping = 0;
   std::string decimalSep;
   std::string thousandSep;
   uint32_t negativeOrder = 0;
   uint32_t positiveOrder = 0;
   std::string currencySymbol;
};

NumberFormat numberFormatOf(const LocaleInfo& locale);
CurrencyFormat currencyFormatOf(const LocaleInfo& locale);

/// Each formatter answers the empty text when the input is not valid or when
/// the result with its terminating zero needs more than `capacity` bytes.

/// `value` must read [-]digits[.digits].
std::string formatNumber(std::string_view value, const NumberFormat& format, size_t capacity);
std::string formatCurrency(std::string_view value, const CurrencyFormat& format, size_t capacity);

struct Date
{
   int year = 0;
   int month = 0;
   int day = 0;
};

struct Time
{
   int hour = 0;
   int minute = 0;
   int second = 0;
};

/// A Gregorian date from 1601 to 30827.
bool isValidDate(const Date& date);
/// 0 Sunday .. 6 Saturday.
int dayOfWeek(const Date& date);

/// Pictures use d..dddd, M..MMMM, y, yy, yyyy, g; 'quoted text' is literal.
std::string formatDate(const LocaleInfo& locale, const Date& date, std::string_view picture, size_t capacity);
/// Pictures use h, hh, H, HH, m, mm, s, ss, t, tt; 'quoted text' is literal.
std::string formatTime(const LocaleInfo& locale, const Time& time, std::string_view picture, size_t capacity);
} // namespace Locale
