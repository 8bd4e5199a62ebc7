/*
 * Checks two Lss helpers: the rewriting of service timestamps into a strftime format, and the name
 * checks for parameter names and file names. UtcZone sets TZ to UTC for one test and restores it
 * afterwards, calling tzset after each change so that the C library rereads the zone.
 */
#include "addons/lssCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
/// Runs the test body in UTC and restores the zone after.
class UtcZone
{
public:
   UtcZone()
   {
      const char* zone = std::getenv("TZ");
      mHad = zone != nullptr;
      if (zone)
         mSaved = zone;
      setenv("TZ", "UTC", 1);
      tzset();
   }
   ~UtcZone()
   {
      if (mHad)
         setenv("TZ", mSaved.c_str(), 1);
      else
         unsetenv("TZ");
      tzset();
   }

private:
   bool mHad = false;
   std::string mSaved;
};
} // namespace

TEST(LssCore, ServiceDatesAreRewrittenOnlyWhenEveryDigitIsThere)
{
   UtcZone utc;
   const std::string format = "%Y-%m-%d %H:%M:%S";
   struct Case
   {
      const char* received;
      const char* shown;
   } cases[] = {
      {"05/03/2024$14:07:09", "2024-03-05 14:07:09"},
      {"05-03-2024$14.07.09", "2024-03-05 14:07:09"}, // separators are not looked at
      {"05/03/2024$14:07:0x", "05/03/2024$14:07:0x"},
      {"5/03/2024$14:07:09", "5/03/2024$14:07:09"},
      {"05/03/2024$14:07", "05/03/2024$14:07"},
      {"05/03/2024 14:07:09", "05/03/2024 14:07:09"},
      {"00/00/0000$00:00:00", "00/00/0000$00:00:00"},
      {"", ""},
   };
   // The stamp is rewritten only when it has two-digit day and month, a four-digit year and six
   // time digits; separator characters themselves do not matter. A single-digit day, missing
   // seconds, a space in place of $ or an all-zero stamp comes back unchanged.
   for (const Case& c : cases)
      EXPECT_EQ(Lss::serviceDateToLocal(c.received, format), c.shown) << c.received;
}

TEST(LssCore, NamesThatReachFilesAndParamsXmlAreChecked)
{
   for (const char* good : {"ls_name", "a.b:c-d_9", "L"})
      EXPECT_TRUE(Lss::isValidParamName(good)) << good;
   // Rejected parameter names: empty, containing a blank, quote or equals sign, non-ASCII bytes,
   // and a 256-character name.
   for (std::string bad : {std::string(), std::string("a b"), std::string("a\"b"), std::string("a=b"),
                           std::string("\xc3\xa9"), std::string(256, 'a')})
      EXPECT_FALSE(Lss::isValidParamName(bad)) << bad;
   for (const char* good : {"12345", "my set", "a.ls"})
      EXPECT_TRUE(Lss::isPlainFileName(good)) << good;
   // File names must be non-empty, must not be . or .., and must contain no slash, backslash or
   // control byte.
   for (std::string bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                           std::string("a\\b"), std::string("a\nb"), std::string("a\x7f")})
      EXPECT_FALSE(Lss::isPlainFileName(bad)) << bad;
}
