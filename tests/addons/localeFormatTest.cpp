/*
 * Checks the Locale table, number and currency formatting, date and time pictures, and the
 * day-of-week helper against fixed expected strings. Table lookups go through locale(). It fails
 * the test when an id has no entry, yet still returns the user default so that later checks can
 * run. numberFormat() builds NumberFormat records for settings that no table entry covers.
 * ScopedEnv sets or removes LC_ALL and LANG for a single case and restores them when the case
 * ends, so userDefault() cases do not leak into one another. Each formatter takes a buffer size
 * and gives an empty string when it refuses the input or the result does not fit.
 */
#include "addons/localeFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Locale;

namespace
{
// Returns the table entry for lcid. A missing entry records a failure showing the id in hex, then
// falls back to userDefault(), so the caller always gets a reference to a real object and never
// dereferences null.
const LocaleInfo& locale(uint32_t lcid)
{
   const LocaleInfo* info = find(lcid);
   EXPECT_NE(info, nullptr) << std::hex << lcid;
   return info ? *info : userDefault();
}

// Builds a record field by field so that one case can vary one setting. Grouping is packed as a
// number: 3 gives groups of three, 0 gives no grouping, and 32 gives a first group of three
// followed by groups of two, so 123456789 becomes 12,34,56,789.
NumberFormat numberFormat(uint32_t digits, uint32_t leadingZero, uint32_t grouping, const char* decimal,
   const char* thousand, uint32_t negativeOrder)
{
   NumberFormat format;
   format.numDigits = digits;
   format.leadingZero = leadingZero;
   format.grouping = grouping;
   format.decimalSep = decimal;
   format.thousandSep = thousand;
   format.negativeOrder = negativeOrder;
   return format;
}

/// Restores one environment variable when the test ends.
class ScopedEnv
{
public:
   // The old value is copied into a std::string because the pointer returned by getenv may be
   // overwritten by the setenv that follows. A null value removes the variable instead of setting
   // it.
   ScopedEnv(const char* name, const char* value) : mName(name)
   {
      if (const char* old = std::getenv(name))
         mOld = old;
      if (value)
         setenv(name, value, 1);
      else
         unsetenv(name);
   }
   // Puts back the saved value, or removes the variable if it did not exist when the object was
   // built.
   ~ScopedEnv()
   {
      if (mOld)
         setenv(mName, mOld->c_str(), 1);
      else
         unsetenv(mName);
   }

private:
   // Holds only the caller's pointer, so the name must outlive the object; every caller passes a
   // string literal.
   const char* mName;
   // Empty when the variable was unset, which is different from a variable that was set to an
   // empty string.
   std::optional<std::string> mOld;
};
} // namespace

TEST(LocaleTable, EnglishUSHasTheDocumentedSettings)
{
   // Every field of this entry is pinned, so any table edit that changes one of them fails here.
   const LocaleInfo& us = locale(0x409);
   EXPECT_EQ(us.digits, 2);
   EXPECT_EQ(us.leadingZero, 1);
   EXPECT_EQ(us.negativeNumber, 1);
   EXPECT_STREQ(us.decimalSep, ".");
   EXPECT_STREQ(us.thousandSep, ",");
   EXPECT_STREQ(us.grouping, "3;0");
   EXPECT_EQ(us.currencyDigits, 2);
   EXPECT_STREQ(us.currency, "$");
   EXPECT_STREQ(us.monDecimalSep, ".");
   EXPECT_STREQ(us.monThousandSep, ",");
   EXPECT_STREQ(us.monGrouping, "3;0");
   EXPECT_EQ(us.positiveCurrency, 0);
   EXPECT_EQ(us.negativeCurrency, 0);
   EXPECT_STREQ(us.shortDate, "M/d/yyyy");
   EXPECT_STREQ(us.longDate, "dddd, MMMM d, yyyy");
   EXPECT_STREQ(us.timeFormat, "h:mm:ss tt");
   EXPECT_STREQ(us.am, "AM");
   EXPECT_STREQ(us.pm, "PM");
   EXPECT_STREQ(us.era, "A.D.");
}

TEST(LocaleTable, WesternLocalesAreValidOthersAreNot)
{
   for (uint32_t lcid : {0x409u, 0x809u, 0x407u, 0x40Cu, 0xC0Au, 0x410u, 0x413u, 0x416u})
      EXPECT_TRUE(isValid(lcid)) << std::hex << lcid;
   // Rejected ids: one with no entry, one with extra high bits (0x10409), and 0 and 0x400, which
   // isValid refuses even though find resolves them.
   for (uint32_t lcid : {0x411u, 0x10409u, 0xFFFFu, 0x9u, 0x400u, 0u})
      EXPECT_FALSE(isValid(lcid)) << std::hex << lcid;
   // The user default's stand-ins still find a locale.
   EXPECT_NE(find(0), nullptr);
   // find maps 0 and 0x400 to the user default. It does not strip the high bits of 0x10409 down to
   // 0x409, so that id finds nothing.
   EXPECT_NE(find(0x400), nullptr);
   EXPECT_EQ(find(0x10409), nullptr);
}

TEST(LocaleTable, UserDefaultFollowsLcAllThenLang)
{
   struct Case
   {
      const char* lcAll;
      const char* lang;
      uint32_t expected;
   } cases[] = {
      {nullptr, nullptr, 0x409},
      {"C", "de_DE.UTF-8", 0x409},
      {nullptr, "de_DE.UTF-8", 0x407},
      {"", "fr_FR@euro", 0x40C},
      {"pt_BR.ISO-8859-1", "de_DE", 0x416},
      {"en_GB", nullptr, 0x809},
      {"ja_JP.UTF-8", nullptr, 0x409},
   };
   // The cases show LC_ALL winning when it is set. "C" and an unknown locale such as ja_JP give
   // 0x409 instead of falling through to LANG. An empty LC_ALL counts as unset. Codeset and @
   // suffixes are ignored.
   for (const Case& c : cases)
   {
      // Both variables are set again on each pass and restored at the end of the loop body; a null
      // field removes the variable.
      ScopedEnv lcAll("LC_ALL", c.lcAll);
      ScopedEnv lang("LANG", c.lang);
      EXPECT_EQ(userDefault().lcid, c.expected) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
      // Under the same environment, find(0) and find(0x400) must give the same entry that
      // userDefault() gives.
      EXPECT_EQ(find(0)->lcid, c.expected);
      EXPECT_EQ(find(0x400)->lcid, c.expected);
   }
}

TEST(LocaleNumber, FormatsByTheRecord)
{
   const NumberFormat us = numberFormatOf(locale(0x409));
   const NumberFormat de = numberFormatOf(locale(0x407));
   // The negative orders map as follows: 0 is parentheses, 1 a leading minus, 2 a minus and a
   // blank, 3 a trailing minus, 4 a blank and a trailing minus.
   struct Case
   {
      const char* value;
      NumberFormat format;
      const char* expected;
   } cases[] = {
      {"1234567.891", us, "1,234,567.89"},
      {"0.125", us, "0.13"}, // decided on the digits: a double would read 0.12499...
      {"0.124", us, "0.12"},
      {"-0.125", us, "-0.13"}, // halves go away from zero
      {"999.995", us, "1,000.00"},
      {"9.999", numberFormat(0, 1, 3, ".", ",", 1), "10"},
      {"-0.001", us, "0.00"}, // a result of zero carries no sign
      {"0", us, "0.00"},
      {"007", us, "7.00"},
      {"12", us, "12.00"},
      {"123", us, "123.00"},
      {"1234", us, "1,234.00"},
      {"1234567.891", de, "1.234.567,89"},
      {"-1234.25", numberFormat(1, 0, 3, ",", ".", 0), "(1.234,3)"},
      {"-5", numberFormat(0, 1, 3, ".", ",", 1), "-5"},
      {"-5", numberFormat(0, 1, 3, ".", ",", 2), "- 5"},
      {"-5", numberFormat(0, 1, 3, ".", ",", 3), "5-"},
      {"-5", numberFormat(0, 1, 3, ".", ",", 4), "5 -"},
      {"0.5", numberFormat(2, 0, 3, ".", ",", 1), ".50"},
      {"0.5", numberFormat(2, 1, 3, ".", ",", 1), "0.50"},
      {"0.4", numberFormat(0, 0, 3, ".", ",", 1), "0"},
      {"123456789", numberFormat(0, 1, 0, ".", ",", 1), "123456789"},
      {"123456789", numberFormat(0, 1, 32, ".", ",", 1), "12,34,56,789"},
      {"123456789", numberFormat(0, 1, 2, ".", "'", 1), "1'23'45'67'89"},
      {"1.5", numberFormat(9, 1, 3, ".", ",", 1), "1.500000000"},
      {"1234", numberFormat(0, 1, 3, ".", " . ", 1), "1 . 234"},
   };
   // Values are passed as decimal text, so rounding works on the digits. For example, -1234.25
   // with one digit, no leading zero and order 0 rounds half away from zero to 1234.3, is grouped
   // as 1.234,3 and is wrapped in parentheses.
   for (const Case& c : cases)
      EXPECT_EQ(formatNumber(c.value, c.format, 100), c.expected) << c.value;
}

TEST(LocaleNumber, RefusesBadTextsAndRecords)
{
   const NumberFormat us = numberFormatOf(locale(0x409));
   // Accepted text is an optional leading minus, digits, and optionally a point followed by
   // digits. Exponents, plus signs, blanks, group separators, hex, and a dangling or leading point
   // all give an empty result.
   for (const char* value : {"", "-", "1e5", "1.", ".5", "+1", " 1", "1 ", "1.2.3", "--1", "1,000", "0x10", "1.5-"})
      EXPECT_EQ(formatNumber(value, us, 100), "") << value;
   // The record can be refused too: 10 fraction digits (9 is accepted above), grouping 10, and
   // negative order 5 (orders 0 to 4 are accepted).
   EXPECT_EQ(formatNumber("1", numberFormat(10, 1, 3, ".", ",", 1), 100), "");
   EXPECT_EQ(formatNumber("1", numberFormat(2, 1, 10, ".", ",", 1), 100), "");
   EXPECT_EQ(formatNumber("-1", numberFormat(2, 1, 3, ".", ",", 5), 100), "");
}

TEST(LocaleNumber, AResultThatDoesNotFitIsEmpty)
{
   NumberFormat plain = numberFormat(0, 1, 0, ".", ",", 1);
   // A result must be shorter than the buffer size, so 99 digits fit in 100 and 100 digits do not.
   // An overlong input is refused rather than truncated.
   EXPECT_EQ(formatNumber(std::string(99, '7'), plain, 100), std::string(99, '7'));
   EXPECT_EQ(formatNumber(std::string(100, '7'), plain, 100), "");
   EXPECT_EQ(formatNumber(std::string(100000, '7'), plain, 100), "");
   // Rounding that adds a digit can push the text past the buffer.
   EXPECT_EQ(formatNumber(std::string(99, '9') + ".5", plain, 100), "");
}

TEST(LocaleCurrency, EveryOrderPlacesSignSymbolAndBlank)
{
   // Each loop changes one order and leaves the other at its last value; the negative loop ends
   // with order 15.
   CurrencyFormat format = currencyFormatOf(locale(0x409));
   // Indexed by negative order from 0 to 15, including the forms with a blank between the number
   // and the symbol.
   const char* negative[] = {"($1.50)", "-$1.50", "$-1.50", "$1.50-", "(1.50$)", "-1.50$", "1.50-$", "1.50$-",
      "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-", "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
   for (uint32_t order = 0; order < 16; ++order)
   {
      format.negativeOrder = order;
      EXPECT_EQ(formatCurrency("-1.5", format, 100), negative[order]) << order;
   }
   const char* positive[] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
   for (uint32_t order = 0; order < 4; ++order)
   {
      format.positiveOrder = order;
      EXPECT_EQ(formatCurrency("1.5", format, 100), positive[order]) << order;
   }
   // 16 and 4 are one past the last valid negative and positive orders, and both give an empty
   // result.
   format.negativeOrder = 16;
   EXPECT_EQ(formatCurrency("-1.5", format, 100), "");
   format.negativeOrder = 0;
   format.positiveOrder = 4;
   EXPECT_EQ(formatCurrency("1.5", format, 100), "");
}

TEST(LocaleCurrency, EachLocaleUsesItsOwnForm)
{
   // Some symbols and separators are single raw bytes. A literal is split after such a byte when
   // digits follow, because a hex escape would otherwise swallow the following hex digits.
   struct Case
   {
      uint32_t lcid;
      const char* value;
      const char* expected;
   } cases[] = {
      {0x409, "-1234.5", "($1,234.50)"},
      {0x409, "1234.5", "$1,234.50"},
      {0x809, "-1234.5", "-\xa3"
                         "1,234.50"},
      {0x407, "-1234.5", "-1.234,50 \x80"},
      {0x407, "1234.5", "1.234,50 \x80"},
      {0x40C, "1234.5", "1\xa0"
                        "234,50 \x80"},
      {0x410, "-1234.5", "-\x80 1.234,50"},
      {0x413, "-1234.5", "\x80 -1.234,50"},
      {0x416, "1234.5", "R$ 1.234,50"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(formatCurrency(c.value, currencyFormatOf(locale(c.lcid)), 100), c.expected) << std::hex << c.lcid;
}

TEST(LocaleDate, PicturesOfEachLocale)
{
   // 5 March 2024 fell on a Tuesday, which the cases with day names rely on.
   const Date date{2024, 3, 5};
   // In pictures, y gives the year's last digit without padding, yy two digits, and yyyyy the full
   // year. Quoted text is literal, '' gives one quote, and an unterminated quote runs to the end.
   // Time letters are copied as they are.
   struct Case
   {
      uint32_t lcid;
      const char* picture;
      const char* expected;
   } cases[] = {
      {0x409, locale(0x409).longDate, "Tuesday, March 5, 2024"},
      {0x409, locale(0x409).shortDate, "3/5/2024"},
      {0x409, "yyyy-MM-dd", "2024-03-05"},
      {0x409, "ddd MMM yy y yyyyy", "Tue Mar 24 4 2024"},
      {0x409, "d dd M MM", "5 05 3 03"},
      {0x409, "g gg", "A.D. A.D."},
      {0x409, "'day' d, 'it''s' ''", "day 5, it's '"},
      {0x409, "'unterminated d", "unterminated d"},
      {0x409, "h:m:s t H/x", "h:m:s t H/x"},
      {0x407, locale(0x407).longDate, "Dienstag, 5. M\xe4rz 2024"},
      {0x407, locale(0x407).shortDate, "05.03.2024"},
      {0x40C, locale(0x40C).longDate, "mardi 5 mars 2024"},
      {0xC0A, locale(0xC0A).longDate, "martes, 5 de marzo de 2024"},
      {0x416, locale(0x416).longDate, "ter\xe7"
                                      "a-feira, 5 de mar\xe7o de 2024"},
      {0x413, locale(0x413).shortDate, "5-3-2024"},
      {0x809, locale(0x809).shortDate, "05/03/2024"},
   };
   // Each picture is formatted with the locale of its own case, so day names, month names and era
   // text come from that entry.
   for (const Case& c : cases)
      EXPECT_EQ(formatDate(locale(c.lcid), date, c.picture, 256), c.expected) << c.picture;
}

TEST(LocaleDate, RefusesDatesWindowsCannotHold)
{
   const LocaleInfo& us = locale(0x409);
   // Refused dates: days past the end of the month; 29 February outside leap years, including
   // 1900; month or day 0; month 13; years before 1601 or from 30828 on; and negative years.
   for (Date date : {Date{2024, 2, 30}, Date{2023, 2, 29}, Date{1900, 2, 29}, Date{2024, 0, 1}, Date{2024, 13, 1},
           Date{2024, 4, 31}, Date{2024, 1, 0}, Date{1600, 12, 31}, Date{30828, 1, 1}, Date{-5, 1, 1}})
      EXPECT_EQ(formatDate(us, date, "yyyy", 256), "") << date.year << "-" << date.month << "-" << date.day;
   // 2000 is a leap year because it divides by 400. 1601-01-01 and 30827-12-31 are the first and
   // last days accepted.
   EXPECT_EQ(formatDate(us, {2000, 2, 29}, "yyyy", 256), "2000");
   EXPECT_EQ(formatDate(us, {1601, 1, 1}, "dddd", 256), "Monday");
   EXPECT_EQ(formatDate(us, {30827, 12, 31}, "dddd yyyy", 256), "Friday 30827");
}

TEST(LocaleDate, AResultThatDoesNotFitIsEmpty)
{
   const LocaleInfo& us = locale(0x409);
   // 255 literal characters fit a buffer of 256, but 254 characters plus a two-digit day make 256
   // and are refused.
   EXPECT_EQ(formatDate(us, {2024, 3, 5}, std::string(255, 'x'), 256), std::string(255, 'x'));
   EXPECT_EQ(formatDate(us, {2024, 3, 5}, std::string(254, 'x') + "dd", 256), "");
   // A run of more than four d letters is read as one token that gives the full day name, so a
   // 5000-character picture produces a short result.
   EXPECT_EQ(formatDate(us, {2024, 3, 5}, std::string(5000, 'd'), 256), "Tuesday");
}

TEST(LocaleTime, TwelveAndTwentyFourHourPictures)
{
   const LocaleInfo& us = locale(0x409);
   struct Case
   {
      Time time;
      const char* picture;
      const char* expected;
   } cases[] = {
      {{14, 7, 9}, us.timeFormat, "2:07:09 PM"},
      {{0, 0, 0}, us.timeFormat, "12:00:00 AM"},
      {{12, 30, 0}, us.timeFormat, "12:30:00 PM"},
      {{9, 5, 3}, "HH:mm:ss", "09:05:03"},
      {{9, 5, 3}, "H h m s t", "9 9 5 3 A"},
      {{23, 59, 59}, "hh 'o''clock' tt yyyy", "11 o'clock PM yyyy"},
   };
   // h is the 12-hour clock with 0 shown as 12, and H is the 24-hour clock. A single t gives the
   // first letter of the marker. Date letters are copied unchanged in a time picture.
   for (const Case& c : cases)
      EXPECT_EQ(formatTime(us, c.time, c.picture, 100), c.expected) << c.picture;
   EXPECT_EQ(formatTime(locale(0x407), {14, 7, 9}, locale(0x407).timeFormat, 100), "14:07:09");
   // Only hours 0 to 23 and minutes and seconds 0 to 59 are accepted; anything else gives an empty
   // result.
   for (Time bad : {Time{24, 0, 0}, Time{-1, 0, 0}, Time{0, 60, 0}, Time{0, 0, 60}})
      EXPECT_EQ(formatTime(us, bad, "H", 100), "");
   // 100 literal characters leave no room in a buffer of 100.
   EXPECT_EQ(formatTime(us, {1, 1, 1}, std::string(100, 'x'), 100), "");
}

TEST(LocaleDate, DayOfWeekAgreesWithKnownDates)
{
   // dayOfWeek counts from Sunday as 0. 1 January 1970 was a Thursday (4), and 1 January 1601 a
   // Monday (1), which matches the day name formatDate gives for it.
   EXPECT_EQ(dayOfWeek({1970, 1, 1}), 4);
   EXPECT_EQ(dayOfWeek({2000, 2, 29}), 2);
   EXPECT_EQ(dayOfWeek({2024, 3, 5}), 2);
   EXPECT_EQ(dayOfWeek({1601, 1, 1}), 1);
}
