/*
 * Keeps every event passed to submitEvent, in arrival order, so a test can later pull out the
 * records of one kind.
 */
#pragma once
// An application object that keeps the events the platform submits.
#include <vector>

#include "game/gameInterface.h"
#include "platform/event.h"

class EventRecorder : public GameInterface
{
public:
   void submitEvent(const Event& event) override { events.push_back(event); }

   // Copies each stored event that holds a Record, keeping their order; if none was submitted the
   // result is empty.
   template <typename Record> std::vector<Record> recordsOf() const
   {
      std::vector<Record> out;
      for (const Event& e : events)
         if (const Record* r = std::get_if<Record>(&e))
            out.push_back(*r);
      return out;
   }

   std::vector<Event> events;
};
