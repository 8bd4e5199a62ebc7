/*
 * Turns counter differences into whole milliseconds, saturating at the uint32_t maximum, and lets
 * a tick through only once the interval for the clamped frame cap has passed; mLast, read at
 * construction, marks each interval's start, and a frequency of 0 is taken as 1.
 */
#include "platform/timeManager.h"

#include <algorithm>
#include <limits>

#include "core/strConvert.h"

namespace
{
uint32_t countsToMs(uint64_t counts, uint64_t frequency)
{
   // Split so that fast counters cannot overflow the multiplication.
   uint64_t ms = counts / frequency * 1000 + counts % frequency * 1000 / frequency;
   return static_cast<uint32_t>(std::min<uint64_t>(ms, std::numeric_limits<uint32_t>::max()));
}
} // namespace

TimeManager::TimeManager(Counter counter, uint64_t frequency)
   : mCounter(std::move(counter)), mFrequency(std::max<uint64_t>(frequency, 1)), mLast(mCounter())
{
}

int TimeManager::maxFpsFromPref(const char* pref)
{
   if (!pref || !*pref)
      return MaxFps;
   return std::clamp(StrConvert::toInt(pref), MinFps, MaxFps);
}

uint32_t TimeManager::elapsedMs() const
{
   return countsToMs(mCounter() - mLast, mFrequency);
}

std::optional<uint32_t> TimeManager::tick(int maxFps)
{
   uint64_t now = mCounter();
   uint32_t elapsed = countsToMs(now - mLast, mFrequency);
   // With maxFps 60 the limit is 1000 / 60 = 16 ms, so a tick needs 17 ms; a cap of 1000 needs 2
   // ms.
   if (elapsed <= static_cast<uint32_t>(1000 / std::clamp(maxFps, MinFps, MaxFps)))
      return std::nullopt;
   mLast = now;
   return elapsed;
}
