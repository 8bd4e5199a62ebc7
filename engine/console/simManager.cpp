#include "console/simManager.h"

namespace
{
struct SimClock
{
   uint32_t current = 0;
   uint32_t target = 0;
   Sim::EventRunner runner = nullptr;
};

SimClock& clock()
{
   static SimClock c;
   return c;
}
} // namespace

namespace Sim
{
uint32_t getCurrentTime() { return clock().current; }
uint32_t getTargetTime() { return clock().target; }

void advanceTime(uint32_t delta) { advanceToTime(clock().current + delta); }

void advanceToTime(uint32_t time)
{
   SimClock& c = clock();
   c.target = time;
   if (c.runner)
      c.runner(time);
   c.current = time;
}

void setEventRunner(EventRunner runner) { clock().runner = runner; }

void resetTime()
{
   clock().current = 0;
   clock().target = 0;
}
} // namespace Sim
