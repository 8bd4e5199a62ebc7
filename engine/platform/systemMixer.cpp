/*
 * Holds at most one registered mixer and polls it on each call, doing nothing while none is set.
 */
#include "platform/systemMixer.h"

namespace
{
Platform::SystemMixer* sPolled = nullptr;
} // namespace

namespace Platform
{
void setPolledMixer(SystemMixer* mixer)
{
   sPolled = mixer;
}

void pollSystemMixer()
{
   if (sPolled)
      sPolled->poll();
}
} // namespace Platform
