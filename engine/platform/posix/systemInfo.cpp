/*
 * Answers the platform's system queries on Linux by reading kernel files under /proc and /sys, the
 * XDG user-dirs configuration and the environment, and by calling the C time and locale functions.
 * readSystemFile and lines are the shared helpers: each file is read whole into a string, then
 * split into lines or searched for a key. Processor speed prefers the cpufreq maximum and falls
 * back to the first "cpu MHz" line of /proc/cpuinfo. Memory figures come from /proc/self/status
 * and getrusage.
 */
#include "platform/systemInfo.h"

#include <locale.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/strConvert.h"
#include "platform/platformFile.h"

namespace
{
/// A whole small file of the system (under /proc, /sys, or the user's
/// configuration); those report no size, so it is read until it ends.
bool readSystemFile(const std::string& path, std::string& text)
{
   File file;
   if (file.open(path, File::Read) != File::Ok)
      return false;
   text.clear();
   char piece[4096];
   for (;;)
   {
      uint32_t got = 0;
      File::Status status = file.read(sizeof(piece), piece, &got);
      text.append(piece, got);
      // Reading stops on a zero-length read or any non-Ok status. The file counts as read when
      // that status is Ok or EOS, and the bytes appended so far stay in text either way.
      if (status != File::Ok || got == 0)
         return status == File::Ok || status == File::EOS;
   }
}

/// The text's lines, without their line feeds.
std::vector<std::string_view> lines(std::string_view text)
{
   std::vector<std::string_view> out;
   while (!text.empty())
   {
      size_t end = text.find('\n');
      out.push_back(text.substr(0, end));
      // A trailing line feed yields no empty last line: "a\nb\n" gives {"a","b"}, while "a\n\nb"
      // gives {"a","","b"}. The views point into text, which must outlive them.
      if (end == std::string_view::npos)
         break;
      text.remove_prefix(end + 1);
   }
   return out;
}

int processorMegahertz()
{
   std::string text;
   if (readSystemFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", text))
   {
      // The file holds kilohertz, so 3600000 gives 3600 MHz. Unparsable or zero content falls
      // through to /proc/cpuinfo.
      long kiloHertz = std::strtol(text.c_str(), nullptr, 10);
      if (kiloHertz > 0)
         return static_cast<int>(kiloHertz / 1000);
   }
   return Platform::cpuInfoMegahertz();
}
/// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a quoted
/// "$HOME/..." or absolute path, backslash escapes undone. Empty when absent.
std::string documentsFromUserDirs(const std::string& file, const std::string& home)
{
   std::string text;
   if (!readSystemFile(file, text))
      return {};
   constexpr std::string_view Key = "XDG_DOCUMENTS_DIR=\"";
   for (std::string_view line : lines(text))
   {
      size_t start = line.find_first_not_of(" \t");
      // Leading blanks are allowed. Only the first matching line is used, even if its value is
      // then rejected.
      if (start == std::string::npos || line.substr(start, Key.size()) != Key)
         continue;
      std::string value;
      for (size_t i = start + Key.size(); i < line.size() && line[i] != '"'; ++i)
      {
         // A backslash copies the next character literally, so \" stays in the value instead of
         // ending it.
         if (line[i] == '\\' && i + 1 < line.size())
            ++i;
         value += line[i];
      }
      // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs". A relative value gives empty,
      // and the caller then uses $HOME/Documents.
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
   // at points at the line feed, so the key length plus 2 skips it and the colon. In "\nVmRSS:
   // 1234 kB", strtoull starts at the blanks, skips them and reads 1234. A missing key gives 0.
   return std::strtoull(status.c_str() + at + key.size() + 2, nullptr, 10);
}
} // namespace

namespace Platform
{
std::string getExecutablePath()
{
   std::string path(4096, '\0');
   ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
   // readlink writes no terminator, and a result that fills the buffer may be cut off, so that
   // case is treated as failure.
   if (length <= 0 || static_cast<size_t>(length) >= path.size())
      return {};
   path.resize(static_cast<size_t>(length));
   return path;
}

int cpuInfoMegahertz()
{
   std::string text;
   if (!readSystemFile("/proc/cpuinfo", text))
      return 0;
   for (std::string_view line : lines(text))
      if (line.starts_with("cpu MHz"))
      {
         size_t colon = line.find(':');
         // Only the first "cpu MHz" line counts, with the value after the colon truncated to whole
         // megahertz.
         if (colon != std::string_view::npos)
            return static_cast<int>(StrConvert::toFloat(std::string(line.substr(colon + 1)).c_str()));
      }
   return 0;
}

ProcessorInfo getProcessorInfo()
{
   ProcessorInfo info;
#if defined(__x86_64__) || defined(__i386__)
   info.amd = __builtin_cpu_is("amd");
   info.mmx = __builtin_cpu_supports("mmx");
   info.sse = __builtin_cpu_supports("sse");
#endif
   info.megahertz = processorMegahertz();
   return info;
}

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
   // tm counts years from 1900 and months from 0.
   out.year = local.tm_year + 1900;
   out.month = local.tm_mon + 1;
   out.day = local.tm_mday;
   out.hour = local.tm_hour;
   out.minute = local.tm_min;
   out.second = local.tm_sec;
   return true;
}

bool unixSecondsFromUtc(const CalendarTime& utc, int64_t& out)
{
   tm fields{};
   fields.tm_year = utc.year - 1900;
   fields.tm_mon = utc.month - 1;
   fields.tm_mday = utc.day;
   fields.tm_hour = utc.hour;
   fields.tm_min = utc.minute;
   fields.tm_sec = utc.second;
   if (utc.year < 1 || utc.year > 9999)
      return false;
   out = static_cast<int64_t>(timegm(&fields));
   return true;
}

std::string formatLocalTime(const char* format, int64_t unixSeconds, size_t maxLength)
{
   time_t moment = static_cast<time_t>(unixSeconds);
   tm local{};
   if (!format || !*format || !localtime_r(&moment, &local))
      return {};
   // The user's time locale, without setlocale: other threads may be reading
   // the process's own.
   static locale_t userTime = [] {
      // Created once and never freed. Falls back to the C locale when the environment names one
      // that cannot be loaded.
      locale_t made = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
      return made ? made : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
   }();
   std::string out(maxLength + 1, '\0');
   // strftime_l returns 0 when the result plus its terminator does not fit in maxLength + 1 bytes,
   // so an overlong result comes back empty.
   size_t length = userTime ? strftime_l(out.data(), out.size(), format, &local, userTime) : 0;
   out.resize(length);
   return out;
}

uint32_t bootMilliseconds()
{
   timespec now{};
   clock_gettime(CLOCK_BOOTTIME, &now);
   // Milliseconds since boot, suspend included, kept modulo 2^32. The count wraps about every 49.7
   // days; differences taken in unsigned arithmetic stay correct across a wrap.
   return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

std::string getUserDocumentsFolder()
{
   const char* home = std::getenv("HOME");
   if (!home || !*home)
      return {};
   const char* configHome = std::getenv("XDG_CONFIG_HOME");
   // XDG_CONFIG_HOME counts only when it is absolute; otherwise ~/.config is used.
   std::string config =
      configHome && configHome[0] == '/' ? std::string(configHome) : std::string(home) + "/.config";
   std::string folder = documentsFromUserDirs(config + "/user-dirs.dirs", home);
   return folder.empty() ? std::string(home) + "/Documents" : folder;
}

bool getProcessMemory(ProcessMemory& out)
{
   std::string text;
   if (!readSystemFile("/proc/self/status", text))
      return false;
   // The leading line feed lets the first line match the "\nKey:" search like any other line.
   std::string status = "\n" + text;
   // The status file reports kB, multiplied here into bytes.
   out.peakResident = statusKilobytes(status, "VmHWM") * 1024;
   out.resident = statusKilobytes(status, "VmRSS") * 1024;
   out.virtualSize = statusKilobytes(status, "VmSize") * 1024;
   out.peakVirtualSize = statusKilobytes(status, "VmPeak") * 1024;
   rusage usage{};
   // pageFaults stays as passed in when getrusage fails.
   if (getrusage(RUSAGE_SELF, &usage) == 0)
      out.pageFaults = static_cast<uint64_t>(usage.ru_minflt) + static_cast<uint64_t>(usage.ru_majflt);
   // Success is judged by VmRSS alone.
   return out.resident > 0;
}
} // namespace Platform
