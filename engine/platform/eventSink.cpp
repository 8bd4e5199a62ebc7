/*
 * Keeps the single installed sink in a file-local pointer; submitEvent drops events while none is
 * installed.
 */
#include "platform/eventSink.h"

namespace
{
Platform::EventSink* gSink = nullptr;
} // namespace

namespace Platform
{
void setEventSink(EventSink* sink)
{
   gSink = sink;
}

EventSink* eventSink()
{
   return gSink;
}

void submitEvent(const Event& event)
{
   if (gSink)
      gSink->submitEvent(event);
}
} // namespace Platform
