#include "platform/systemInfo.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace
{
/// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a quoted
/// "$HOME/..." or absolute path, backslash escapes undone. Empty when absent.
std::string documentsFromUserDirs(const std::string& file, const std::string& home)
{
   std::ifstream in(file);
   std::string line;
   constexpr std::string_view Key = "XDG_DOCUMENTS_DIR=\"";
   while (std::getline(in, line))
   {
      size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || std::string_view(line).substr(start, Key.size()) != Key)
         continue;
      std::string value;
      for (size_t i = start + Key.size(); i < line.size() && line[i] != '"'; ++i)
      {
         if (line[i] == '\\' && i + 1 < line.size())
            ++i;
         value += line[i];
      }
      if (std::string_view(value).substr(0, 5) == "$HOME")
         return home + value.substr(5);
      if (!value.empty() && value[0] == '/')
         return value;
      return {};
   }
   return {};
}

uint64_t statusKilobytes(const std::string& status, std::string_view key)
{
   size_t at = status.find(std::string("\n") + std::string(key) + ":");
   if (at == std::string::npos)
      return 0;
   return std::strtoull(status.c_str() + at + key.size() + 2, nullptr, 10);
}
} // namespace

namespace Platform
{
SystemTime currentSystemTime()
{
   timespec now{};
   clock_gettime(CLOCK_REALTIME, &now);
   return {static_cast<int64_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec)};
}

bool localCalendarTime(int64_t unixSeconds, CalendarTime& out)
{
   time_t moment = static_cast<time_t>(unixSeconds);
   tm local{};
   if (!localtime_r(&moment, &local))
      return false;
   out.year = local.tm_year + 1900;
   out.month = local.tm_mon + 1;
   out.day = local.tm_mday;
   out.hour = local.tm_hour;
   out.minute = local.tm_min;
   out.second = local.tm_sec;
   return true;
}

std::string getUserDocumentsFolder()
{
   const char* home = std::getenv("HOME");
   if (!home || !*home)
      return {};
   const char* configHome = std::getenv("XDG_CONFIG_HOME");
   std::string config =
      configHome && configHome[0] == '/' ? std::string(configHome) : std::string(home) + "/.config";
   std::string folder = documentsFromUserDirs(config + "/user-dirs.dirs", home);
   return folder.empty() ? std::string(home) + "/Documents" : folder;
}

bool getProcessMemory(ProcessMemory& out)
{
   std::ifstream in("/proc/self/status");
   if (!in)
      return false;
   std::string status = "\n";
   std::string line;
   while (std::getline(in, line))
      status += line + "\n";
   out.peakResident = statusKilobytes(status, "VmHWM") * 1024;
   out.resident = statusKilobytes(status, "VmRSS") * 1024;
   out.virtualSize = statusKilobytes(status, "VmSize") * 1024;
   out.peakVirtualSize = statusKilobytes(status, "VmPeak") * 1024;
   rusage usage{};
   if (getrusage(RUSAGE_SELF, &usage) == 0)
      out.pageFaults = static_cast<uint64_t>(usage.ru_minflt) + static_cast<uint64_t>(usage.ru_majflt);
   return out.resident > 0;
}
} // namespace Platform
