#pragma once
// Decides when the main loop posts a time tick: often enough for
// $pref::Video::maxfps and never more. The counter is injected so that the
// arithmetic can be checked without waiting for real time.
#include <cstdint>
#include <functional>
#include <optional>

class TimeManager
{
public:
   using Counter = std::function<uint64_t()>;

   static constexpr int MinFps = 2;
   static constexpr int MaxFps = 1000;

   /// counter: a monotonic count of `frequency` units per second.
   TimeManager(Counter counter, uint64_t frequency);

   /// The frame cap from the preference text: its integer value clamped to
   /// 2 ... 1000, or 1000 when the text is missing or empty.
   static int maxFpsFromPref(const char* pref);

   /// Whole milliseconds since the last tick.
   uint32_t elapsedMs() const;

   /// When more than 1000 / maxFps ms have passed since the last tick, starts
   /// the next interval and returns the elapsed ms; otherwise nothing.
   std::optional<uint32_t> tick(int maxFps);

private:
   Counter mCounter;
   uint64_t mFrequency;
   uint64_t mLast;
};
