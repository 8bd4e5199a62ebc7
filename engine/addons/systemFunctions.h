#pragma once
// The parts of the system script functions that do not need the operating
// system, kept apart so they can be tested on their own.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/systemInfo.h"

namespace SystemFunctions
{
/// Longest full path (with its terminating zero) scripts get back.
constexpr size_t MaxPathSize = 1024;

/// An absolute path: "\" becomes "/", a relative path is joined to
/// `workingFolder`, and "." and ".." are resolved without looking at the
/// disk. A result of MaxPathSize bytes or more gives the path back as it was
/// given (with "/" only).
std::string fullPathName(std::string_view path, std::string_view workingFolder);

/// A moment as a Windows file time (100 ns steps since 1601), split into its
/// high and low 32 bits.
struct FileTime
{
   uint32_t high = 0;
   uint32_t low = 0;
};
FileTime fileTimeFromUnix(const Platform::SystemTime& time);
/// The whole seconds since 1970 of a file time.
int64_t unixSecondsFromFileTime(const FileTime& time);

/// The user's short date, a blank and the time, both in their default
/// pictures; empty when the moment cannot be shown.
std::string formattedLocalTime(int64_t unixSeconds);

/// The Windows battery flag byte: 1 high, 2 low, 4 critical, +8 charging,
/// 128 no battery, 255 unknown.
uint8_t batteryFlag(const Platform::PowerInfo& power);

/// Sizes reported as a signed 32-bit count stop at its largest value.
int32_t clampToInt(uint64_t value);
} // namespace SystemFunctions
