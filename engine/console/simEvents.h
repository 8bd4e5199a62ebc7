#pragma once
// Events: work queued for a later simulated time against a target object.
// An event runs when time is advanced past its due time, unless its target
// was removed in the meantime (removing an object cancels its events).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SimObject;

class SimEvent
{
public:
   virtual ~SimEvent() = default;
   virtual void processEvent(SimObject* target) = 0;

   /// 1 for script calls (SimConsoleEvent), 0 for engine events.
   int32_t eventKind = 0;
   uint32_t eventTime = 0;
   /// The event's id, unique for the run.
   uint32_t eventSequence = 0;
   SimObject* eventTarget = nullptr;
};

/// A script call made later: a function call (argv[0] the function), or a
/// method call on the target (argv[0] the method, argv[1] the object).
class SimConsoleEvent : public SimEvent
{
public:
   SimConsoleEvent(int argc, const char* const* argv, bool callOnObject);
   void processEvent(SimObject* target) override;

   int argCount() const { return static_cast<int>(mArgs.size()); }
   const char* arg(int index) const { return mArgs[static_cast<size_t>(index)].c_str(); }
   bool callsOnObject() const { return mCallOnObject; }

private:
   std::vector<std::string> mArgs;
   bool mCallOnObject;
};

namespace Sim
{
/// Queues an event due at `time` against `target` and returns its id; with
/// no target the event is dropped and 0 returned.
uint32_t queueEvent(SimObject* target, std::unique_ptr<SimEvent> event, uint32_t time);
/// Unknown and finished ids are ignored.
void cancelEvent(uint32_t id);
bool isEventQueued(uint32_t id);
void cancelObjectEvents(SimObject* object);
/// Due time of a scheduled call `delay` ms from now. Negative delays are
/// due now; delays beyond the 32-bit clock are held at its end.
uint32_t scheduleTime(double delay);
/// Queued events in run order (for listings and tests).
std::vector<const SimEvent*> queuedEvents();
/// Empties the queue and sets time and the sequence back to the start.
void resetEventQueue();
} // namespace Sim
