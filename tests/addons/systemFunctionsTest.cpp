/*
 * Checks SystemFunctions helpers that produce Windows-style results on this platform: path
 * resolution, file times, local time text, battery flags and size clamping. Two Platform queries
 * are also checked, for the documents folder and for process memory. ScopedEnv changes one
 * environment variable for a scope and calls tzset both after setting and after restoring, so TZ
 * changes take effect for the time tests. Nested scopes unwind in reverse order.
 */
#include "addons/systemFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "platform/systemInfo.h"

using namespace SystemFunctions;
using Platform::PowerInfo;
using Platform::PowerState;

namespace
{
class ScopedEnv
{
public:
   // The old value is copied because a later setenv may overwrite the string that getenv returned.
   ScopedEnv(const char* name, const char* value) : mName(name)
   {
      if (const char* old = std::getenv(name))
         mOld = old;
      if (value)
         setenv(name, value, 1);
      else
         unsetenv(name);
      tzset();
   }
   ~ScopedEnv()
   {
      if (mOld)
         setenv(mName, mOld->c_str(), 1);
      else
         unsetenv(mName);
      tzset();
   }

private:
   const char* mName;
   std::optional<std::string> mOld;
};
} // namespace

TEST(SystemFunctions, FullPathNameResolvesWithoutTheDisk)
{
   struct Case
   {
      const char* path;
      const char* expected;
   } cases[] = {
      {"a\\..\\b\\c.txt", "/work/game/b/c.txt"},
      {"a\\b.txt", "/work/game/a/b.txt"},
      {"./x/./y", "/work/game/x/y"},
      {"../../../../up", "/up"},
      {"/abs//olute/../path", "/abs/path"},
      {"dir/", "/work/game/dir/"},
      {"..", "/work"},
      {"/", "/"},
      {"/..", "/"},
      {"", ""},
   };
   // Backslashes count as separators. . and .. are resolved against the folder, and .. above the
   // root stays at the root. Repeated slashes collapse, a trailing slash is kept, and empty input
   // stays empty.
   for (const Case& c : cases)
      EXPECT_EQ(fullPathName(c.path, "/work/game"), c.expected) << c.path;
}

TEST(SystemFunctions, OverlongFullPathGivesTheArgumentBack)
{
   std::string folder = "/" + std::string(1000, 'f');
   // The folder is 1001 bytes, so the name gets 1024 - 1001 - 2 = 21 bytes.
   std::string fits(1024 - folder.size() - 2, 'a'); // folder + "/" + name is 1023 bytes
   EXPECT_EQ(fullPathName(fits, folder), folder + "/" + fits);
   std::string tooLong = fits + "b";
   // One byte more and the argument is returned instead of the resolved path.
   EXPECT_EQ(fullPathName(tooLong, folder), tooLong);
   // The limit applies to the result. 5000 backslashes form an absolute path that resolves to the
   // root. The 4000-byte name does not fit, so it comes back as given, except that its backslash
   // becomes a slash.
   EXPECT_EQ(fullPathName(std::string(5000, '\\'), "/w"), "/");
   std::string deep(4000, 'x');
   deep[100] = '\\';
   std::string expectedDeep = deep;
   expectedDeep[100] = '/';
   EXPECT_EQ(fullPathName(deep, "/w"), expectedDeep);
}

TEST(SystemFunctions, FileTimeRoundTripsAndMatchesKnownStamp)
{
   FileTime known = fileTimeFromUnix({1709647629, 0}); // 2024-03-05 14:07:09 UTC
   // A file time counts 100 ns ticks since 1601, split into two 32-bit halves that are compared as
   // signed values here.
   EXPECT_EQ(static_cast<int32_t>(known.high), 31092486);
   EXPECT_EQ(static_cast<int32_t>(known.low), 1768662144);
   EXPECT_EQ(unixSecondsFromFileTime(known), 1709647629);
   FileTime epoch = fileTimeFromUnix({0, 999999999});
   // Nanoseconds are kept to 100 ns, so 999999999 adds 9999999 ticks to the offset of 1970,
   // 116444736000000000.
   EXPECT_EQ((static_cast<uint64_t>(epoch.high) << 32 | epoch.low), 116444736009999999ull);
   EXPECT_EQ(unixSecondsFromFileTime(epoch), 0);
   EXPECT_EQ(unixSecondsFromFileTime({0, 0}), -11644473600);
}

TEST(SystemFunctions, FormattedLocalTimeFollowsTheZone)
{
   // LC_ALL=C gives the month-first date with a 12-hour clock; the German locale below gives a
   // day-first date with a 24-hour clock.
   ScopedEnv lcAll("LC_ALL", "C");
   {
      ScopedEnv tz("TZ", "UTC");
      EXPECT_EQ(formattedLocalTime(1709647629), "3/5/2024 2:07:09 PM");
      EXPECT_EQ(formattedLocalTime(unixSecondsFromFileTime({0, 0})), "1/1/1601 12:00:00 AM");
      // Past the last year a Windows date can hold.
      EXPECT_EQ(formattedLocalTime(unixSecondsFromFileTime({0xFFFFFFFF, 0xFFFFFFFF})), "");
   }
   {
      ScopedEnv tz("TZ", "EST5EDT,M3.2.0,M11.1.0");
      // On 5 March this zone is still on standard time, five hours behind UTC.
      EXPECT_EQ(formattedLocalTime(1709647629), "3/5/2024 9:07:09 AM");
   }
   {
      ScopedEnv tz("TZ", "UTC");
      // This variable is restored first and TZ after it, because destructors run in reverse order.
      ScopedEnv german("LC_ALL", "de_DE.UTF-8");
      EXPECT_EQ(formattedLocalTime(1709647629), "05.03.2024 14:07:09");
   }
}

TEST(SystemFunctions, BatteryFlagFollowsTheWindowsBits)
{
   struct Case
   {
      PowerState state;
      int percent;
      int expected;
   } cases[] = {
      {PowerState::NoBattery, -1, 128},
      {PowerState::Unknown, 50, 255},
      {PowerState::Charged, 100, 1},
      {PowerState::OnBattery, 67, 1},
      {PowerState::OnBattery, 66, 0},
      {PowerState::OnBattery, 33, 0},
      {PowerState::OnBattery, 32, 2},
      {PowerState::OnBattery, 5, 2},
      {PowerState::OnBattery, 4, 4},
      {PowerState::OnBattery, 0, 4},
      {PowerState::OnBattery, -1, 0},
      {PowerState::Charging, 90, 9},
      {PowerState::Charging, 20, 10},
      {PowerState::Charging, 3, 12},
      {PowerState::Charging, 50, 8},
   };
   // Flags add up: 1 means above 66 percent, 2 means 5 to 32, 4 means below 5, 8 means charging,
   // 128 means no battery and 255 means unknown. 33 to 66 percent, or an unknown percent, gives 0,
   // so charging at 50 gives only 8.
   for (const Case& c : cases)
      EXPECT_EQ(batteryFlag({c.state, c.percent}), c.expected) << c.percent;
}

TEST(SystemFunctions, SizesClampToTheLargestInt)
{
   EXPECT_EQ(clampToInt(0), 0);
   EXPECT_EQ(clampToInt(2147483647ull), 2147483647);
   // 3 << 30 is 3221225472, above the int range, so it clamps to 2147483647.
   EXPECT_EQ(clampToInt(3ull << 30), 2147483647);
}

TEST(PlatformSystemInfo, DocumentsFolderReadsUserDirs)
{
   std::string home = testing::TempDir() + "docsHome";
   std::string config = home + "/cfg";
   ASSERT_EQ(std::system(("mkdir -p '" + config + "'").c_str()), 0);
   // HOME and XDG_CONFIG_HOME point into a temporary folder, so the user's own settings are never
   // read.
   ScopedEnv homeVar("HOME", home.c_str());
   ScopedEnv configVar("XDG_CONFIG_HOME", config.c_str());

   std::remove((config + "/user-dirs.dirs").c_str());
   // With no user-dirs.dirs file the result is HOME/Documents.
   EXPECT_EQ(Platform::getUserDocumentsFolder(), home + "/Documents");

   std::ofstream(config + "/user-dirs.dirs") << "# written by a test\n"
                                              << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                              << "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n";
   // $HOME is expanded and the backslash escapes are removed. Leading blanks before the name are
   // allowed, an absolute path is used as it is, and a relative path falls back to HOME/Documents.
   EXPECT_EQ(Platform::getUserDocumentsFolder(), home + "/My \"Docs\"");

   std::ofstream(config + "/user-dirs.dirs") << "  XDG_DOCUMENTS_DIR=\"/srv/papers\"\n";
   EXPECT_EQ(Platform::getUserDocumentsFolder(), "/srv/papers");

   std::ofstream(config + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"relative\"\n";
   EXPECT_EQ(Platform::getUserDocumentsFolder(), home + "/Documents");

   ScopedEnv noHome("HOME", nullptr);
   // Without HOME the result is empty.
   EXPECT_EQ(Platform::getUserDocumentsFolder(), "");
}

TEST(PlatformSystemInfo, ProcessMemoryIsReported)
{
   Platform::ProcessMemory memory;
   ASSERT_TRUE(Platform::getProcessMemory(memory));
   // Resident size and page faults must be positive, and each peak must be at least its current
   // value.
   EXPECT_GT(memory.resident, 0u);
   EXPECT_GE(memory.peakResident, memory.resident);
   EXPECT_GE(memory.peakVirtualSize, memory.virtualSize);
   EXPECT_GT(memory.pageFaults, 0u);
}
