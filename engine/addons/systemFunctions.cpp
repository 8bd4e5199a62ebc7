// Script functions over operating-system services: clocks and time stamps,
// documents folders and full paths, the browser and the cursor, the battery,
// a memory report and two small numeric helpers.
#include "addons/systemFunctions.h"

#include <cmath>
#include <limits>
#include <vector>

#include "addons/localeFormat.h"
#include "addons/volumeControl.h"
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
