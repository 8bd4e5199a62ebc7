// Script functions over operating-system services: clocks and time stamps,
// documents folders and full paths, the browser and the cursor, the battery,
// a memory report and two small numeric helpers.
#include "addons/systemFunctions.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "addons/localeFormat.h"
#include "addons/volumeControl.h"
#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "math/mTextScan.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "core/resManager.h"
#include "math/mTextScan.h"
#include "platform/platform.h"
#include "platform/platformFile.h"

namespace
{
/// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t FileTimeEpochOffset = 11644473600;
constexpr int64_t FileTimeStepsPerSecond = 10000000;
} // namespace

namespace SystemFunctions
{
std::string fullPathName(std::string_view path, std::string_view workingFolder)
{
   std::string given(path);
   for (char& c : given)
      if (c == '\\')
         c = '/';
   if (given.empty())
      return given;

   std::string joined = given[0] == '/' ? given : std::string(workingFolder) + "/" + given;
   std::vector<std::string_view> parts;
   std::string_view rest(joined);
   while (!rest.empty())
   {
      size_t end = rest.find('/');
      std::string_view part = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (part.empty() || part == ".")
         continue;
      if (part == "..")
      {
         if (!parts.empty())
            parts.pop_back();
         continue;
      }
      parts.push_back(part);
   }
   std::string full;
   for (std::string_view part : parts)
   {
      full += '/';
      full += part;
   }
   if (full.empty() || given.back() == '/')
      full += '/';
   return full.size() < MaxPathSize ? full : given;
}

FileTime fileTimeFromUnix(const Platform::SystemTime& time)
{
   uint64_t steps = static_cast<uint64_t>(time.seconds + FileTimeEpochOffset) * FileTimeStepsPerSecond +
                    static_cast<uint64_t>(time.nanoseconds / 100);
   return {static_cast<uint32_t>(steps >> 32), static_cast<uint32_t>(steps)};
}

int64_t unixSecondsFromFileTime(const FileTime& time)
{
   uint64_t steps = (static_cast<uint64_t>(time.high) << 32) | time.low;
   return static_cast<int64_t>(steps / FileTimeStepsPerSecond) - FileTimeEpochOffset;
}

std::string formattedLocalTime(int64_t unixSeconds)
{
   Platform::CalendarTime local;
   if (!Platform::localCalendarTime(unixSeconds, local))
      return {};
   const Locale::LocaleInfo& user = Locale::userDefault();
   std::string date = Locale::formatDate(user, {local.year, local.month, local.day}, user.shortDate, 256);
   std::string time = Locale::formatTime(user, {local.hour, local.minute, local.second}, user.timeFormat, 256);
   if (date.empty() || time.empty())
      return {};
   return date + " " + time;
}

uint8_t batteryFlag(const Platform::PowerInfo& power)
{
   using Platform::PowerState;
   switch (power.state)
   {
   case PowerState::NoBattery: return 128;
   case PowerState::Unknown: return 255;
   case PowerState::Charged: return 1;
   default: break;
   }
   uint8_t flag = 0;
   if (power.percent > 66)
      flag = 1;
   else if (power.percent >= 5 && power.percent < 33)
      flag = 2;
   else if (power.percent >= 0 && power.percent < 5)
      flag = 4;
   if (power.state == PowerState::Charging)
      flag = static_cast<uint8_t>(flag + 8);
   return flag;
}

int32_t clampToInt(uint64_t value)
{
   constexpr uint64_t Largest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
   return static_cast<int32_t>(value > Largest ? Largest : value);
}
} // namespace SystemFunctions

// ---- script face ---------------------------------------------------------------------

namespace
{

const char* dateTimeResult(int a, int b, int c)
{
   return Con::textResult(StrConvert::formatString("%d %d %d", a, b, c));
}

Platform::CalendarTime localNow()
{
   Platform::CalendarTime now;
   Platform::localCalendarTime(Platform::currentSystemTime().seconds, now);
   return now;
}
} // namespace

// Local date "year month day".
EngineFunction(CurrentDate, const char*, 0, 0)
{
   Platform::CalendarTime now = localNow();
   return dateTimeResult(now.year, now.month, now.day);
}

// Local time "hour minute second".
EngineFunction(CurrentTime, const char*, 0, 0)
{
   Platform::CalendarTime now = localNow();
   return dateTimeResult(now.hour, now.minute, now.second);
}

// The current UTC time as a Windows file time, "high low" (signed halves).
EngineFunction(getRawSystemTime, const char*, 0, 0)
{
   SystemFunctions::FileTime stamp = SystemFunctions::fileTimeFromUnix(Platform::currentSystemTime());
   return Con::textResult(StrConvert::formatString("%d %d", static_cast<int32_t>(stamp.high), static_cast<int32_t>(stamp.low)));
}

// A raw time (or now) as the user's short date and time in local time.
EngineFunction(getFormattedSystemTime, const char*, 0, 1)
{
   int64_t seconds = Platform::currentSystemTime().seconds;
   if (args.count() > 0)
   {
      // A half the text does not hold reads as 0.
      int32_t halves[2] = {0, 0};
      Math::scanInts(args.text(0), halves);
      seconds = SystemFunctions::unixSecondsFromFileTime(
         {static_cast<uint32_t>(halves[0]), static_cast<uint32_t>(halves[1])});
   }
   return Con::textResult(SystemFunctions::formattedLocalTime(seconds));
}

EngineFunction(GetFullPathName, const char*, 1, 1)
{
   return Con::textResult(SystemFunctions::fullPathName(args.text(0), Platform::getCurrentDirectory()));
}

// The system has no shared writable documents folder: the game's data folder
// stands in for it.
EngineFunction(GetCommonDocumentsFolder, const char*, Con::kNoLimit, Con::kNoLimit)
{
   ResourceManager* resources = ResourceManager::get();
   return resources ? Con::textResult(resources->userDataDirectory()) : "";
}

EngineFunction(GetUserDocumentsFolder, const char*, Con::kNoLimit, Con::kNoLimit)
{
   return Con::textResult(Platform::getUserDocumentsFolder());
}

// Web and mail addresses only, handed to the desktop's opener.
EngineFunction(openUrlInBrowser, bool, 1, 1)
{
   return openWebBrowser(args.text(0));
}

// Non-zero shows the hand cursor, zero the arrow.
EngineFunction(SetHandWinCursor, void, 1, 1)
{
   Platform::setAppCursor(args.getInt(0) ? 1 : 0);
}

// Master volume 0..100; -1 when there is no mixer.
EngineFunction(GetSystemVolume, int32_t, 0, 0)
{
   CVolumeControl* control = CVolumeControl::get();
   return control ? control->getVolume() : -1;
}

EngineFunction(SetSystemVolume, int32_t, 1, 1)
{
   CVolumeControl* control = CVolumeControl::get();
   return control ? control->setVolume(args.getInt(0)) : -1;
}

// 1 sound on, 0 muted, -1 no mixer.
EngineFunction(GetSystemSoundOn, int32_t, 0, 0)
{
   CVolumeControl* control = CVolumeControl::get();
   return control ? control->getSoundOn() : -1;
}

EngineFunction(SetSystemSoundOn, int32_t, 1, 1)
{
   CVolumeControl* control = CVolumeControl::get();
   return control ? control->setSoundOn(args.getBool(0)) : -1;
}

// The battery flags: 1 high, 2 low, 4 critical, +8 charging, 128 no battery,
// 255 unknown.
EngineFunction(GetSystemPowerStatus, int32_t, Con::kNoLimit, Con::kNoLimit)
{
   return SystemFunctions::batteryFlag(Platform::getPowerInfo());
}

// Prints the process's memory counters; returns the resident size in bytes.
EngineFunction(dumpUsedMemory, int32_t, Con::kNoLimit, Con::kNoLimit)
{
   Platform::ProcessMemory memory;
   if (!Platform::getProcessMemory(memory))
      return 0;
   using SystemFunctions::clampToInt;
   static constexpr const char* Separator = "\n==============================================\n";
   Con::print("%s", Separator);
   Con::print("\tPageFaultCount: %d\n", clampToInt(memory.pageFaults));
   Con::print("\tPeakWorkingSetSize: %d K\n", clampToInt(memory.peakResident / 1024));
   Con::print("\tWorkingSetSize: %d K\n", clampToInt(memory.resident / 1024));
   // The system has no paged and non-paged pools.
   Con::print("\tQuotaPeakPagedPoolUsage: %d\n", 0);
   Con::print("\tQuotaPagedPoolUsage: %d\n", 0);
   Con::print("\tQuotaPeakNonPagedPoolUsage: %d\n", 0);
   Con::print("\tQuotaNonPagedPoolUsage: %d\n", 0);
   Con::print("\tPagefileUsage: %d K\n", clampToInt(memory.virtualSize / 1024));
   Con::print("\tPeakPagefileUsage: %d K\n", clampToInt(memory.peakVirtualSize / 1024));
   Con::print("%s", Separator);
   return clampToInt(memory.resident);
}

// "x y" with no decimals; halves round to even, as the C library prints them.
EngineFunction(vectorTrunc2D, const char*, 1, 1)
{
   // A number the text does not hold reads as 0.
   float values[2] = {0.0f, 0.0f};
   Math::scanFloats(args.text(0), values);
   return Con::textResult(StrConvert::formatString("%.0f %.0f", static_cast<double>(values[0]), static_cast<double>(values[1])));
}

// Nearest whole number, halves away from zero.
EngineFunction(mRound, double, 1, 1)
{
   return std::round(args.getDouble(0));
}
