// The locale formatters on script text: a number text of any length under
// number and currency records of any shape, and date and time pictures with
// any values. The first bytes choose the locale and the record; the rest is
// the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "addons/localeFormat.h"
#include "fuzzSupport.h"

namespace
{
constexpr uint32_t Locales[] = {0x409, 0x809, 0x407, 0x40C, 0xC0A, 0x410, 0x413, 0x416};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 8)
      return 0;
   const Locale::LocaleInfo& locale = *Locale::find(Locales[data[0] % 8]);
   std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);
   const size_t capacity = 1 + data[7];

   Locale::NumberFormat number = Locale::numberFormatOf(locale);
   number.numDigits = data[1] % 12;
   number.leadingZero = data[2] & 1;
   number.grouping = data[3] % 40;
   number.negativeOrder = data[4] % 6;
   number.thousandSep = std::string(data[5] % 4, '.');
   std::string formatted = Locale::formatNumber(text, number, capacity);
   if (formatted.size() >= capacity)
      FuzzSupport::fail("a number text does not fit the buffer it was formatted for");

   Locale::CurrencyFormat currency = Locale::currencyFormatOf(locale);
   currency.numDigits = data[1] % 12;
   currency.grouping = data[3] % 40;
   currency.negativeOrder = data[4] % 18;
   currency.positiveOrder = data[5] % 5;
   formatted = Locale::formatCurrency(text, currency, capacity);
   if (formatted.size() >= capacity)
      FuzzSupport::fail("a currency text does not fit the buffer it was formatted for");

   const Locale::Date date{static_cast<int8_t>(data[1]) * 300 + 2000, static_cast<int8_t>(data[2]) % 14,
      static_cast<int8_t>(data[3]) % 33};
   formatted = Locale::formatDate(locale, date, text, capacity);
   if (formatted.size() >= capacity)
      FuzzSupport::fail("a date text does not fit the buffer it was formatted for");
   const Locale::Time time{static_cast<int8_t>(data[4]) % 26, static_cast<int8_t>(data[5]) % 62,
      static_cast<int8_t>(data[6]) % 62};
   formatted = Locale::formatTime(locale, time, text, capacity);
   if (formatted.size() >= capacity)
      FuzzSupport::fail("a time text does not fit the buffer it was formatted for");
   return 0;
}
