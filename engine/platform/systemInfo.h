#pragma once
// What the operating system tells about the machine and the process: the
// executable, the processor, the wall clock and local time, the user's
// documents folder, memory use and the battery.
#include <cstdint>
#include <string>

namespace Platform
{
/// The running executable's full path; empty when the system does not say.
std::string getExecutablePath();

/// What the processor offers, as the start-up log and the card profiles
/// read it. Features of other processor families read as absent.
struct ProcessorInfo
{
   bool amd = false;
   bool mmx = false;
   bool sse = false;
   int megahertz = 0; ///< the rated speed; 0 when the system does not say
};
ProcessorInfo getProcessorInfo();
/// The "cpu MHz" line of /proc/cpuinfo in whole megahertz (the fraction cut
/// off); 0 when there is none. Servers report it to players and masters.
int cpuInfoMegahertz();

/// The wall clock: seconds since 1970-01-01 UTC and the nanoseconds after.
struct SystemTime
{
   int64_t seconds = 0;
   int32_t nanoseconds = 0;
};
SystemTime currentSystemTime();

/// A calendar date and time of day; month 1..12, day 1..31.
struct CalendarTime
{
   int year = 0;
   int month = 0;
   int day = 0;
   int hour = 0;
   int minute = 0;
   int second = 0;
};
/// The local time (TZ applies) of a moment; false when the system cannot
/// represent it.
bool localCalendarTime(int64_t unixSeconds, CalendarTime& out);

/// A UTC date and time as seconds since 1970 (fields out of range carry
/// over, as the C library's timegm does); false when it cannot be represented.
bool unixSecondsFromUtc(const CalendarTime& utc, int64_t& out);

/// strftime of a moment in local time (TZ applies) with the user's LC_TIME
/// locale, read from the environment without touching the process's
/// locale. At most maxLength bytes; empty when the text does not fit.
std::string formatLocalTime(const char* format, int64_t unixSeconds, size_t maxLength = 256);

/// Milliseconds since the machine started, counting suspended time; wraps
/// at 32 bits.
uint32_t bootMilliseconds();

/// XDG_DOCUMENTS_DIR of the user's "user-dirs.dirs", else "~/Documents";
/// empty when HOME is not set. The folder is not created.
std::string getUserDocumentsFolder();

/// Memory counters of this process; sizes in bytes.
struct ProcessMemory
{
   uint64_t pageFaults = 0;
   uint64_t peakResident = 0;
   uint64_t resident = 0;
   uint64_t virtualSize = 0;
   uint64_t peakVirtualSize = 0;
};
bool getProcessMemory(ProcessMemory& out);

enum class PowerState
{
   Unknown,
   OnBattery,
   NoBattery,
   Charging,
   Charged,
};
struct PowerInfo
{
   PowerState state = PowerState::Unknown;
   int percent = -1; ///< -1 when not known
};
PowerInfo getPowerInfo();
} // namespace Platform
