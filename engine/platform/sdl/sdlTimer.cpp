// Clocks and the time tick. The tick timer runs on the high-resolution
// counter; the real clock counts from program start.
#include <chrono>
#include <thread>

#include "platform/event.h"
#include "platform/eventSink.h"
#include "platform/sdl/sdlPlatformState.h"
#include "platform/timeManager.h"

namespace
{
// Waiting this long when no tick is due keeps the loop off the processor.
constexpr int TickIdleWait = 2;

const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();
uint32_t gVirtualTime = 0;

TimeManager& tickTimer()
{
   static TimeManager timer([] { return static_cast<uint64_t>(SDL_GetPerformanceCounter()); },
      SDL_GetPerformanceFrequency());
   return timer;
}
} // namespace

uint32_t realMilliseconds()
{
   auto elapsed = std::chrono::steady_clock::now() - gProgramStart;
   return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

uint32_t virtualMilliseconds()
{
   return gVirtualTime;
}

void advanceVirtualTime(uint32_t ms)
{
   gVirtualTime += ms;
}

namespace Platform
{
void timeProcess(int maxFps)
{
   if (auto elapsed = tickTimer().tick(maxFps))
   {
      Platform::submitEvent(Event(TimeTickRecord{*elapsed}));
      return;
   }
   if (sdlState().eventsStarted)
      SDL_WaitEventTimeout(nullptr, TickIdleWait);
   else
      std::this_thread::sleep_for(std::chrono::milliseconds(TickIdleWait));
}
} // namespace Platform
