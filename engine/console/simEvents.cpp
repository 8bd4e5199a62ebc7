#include "console/simEvents.h"

#include <chrono>
#include <cmath>
#include <map>
#include <unordered_map>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "console/simObject.h"
#include "core/strConvert.h"

namespace
{
// Run order: earlier due time first; among equal due times the event
// queued last runs first.
struct QueueKey
{
   uint32_t time;
   uint32_t sequence;
   bool operator<(const QueueKey& other) const
   {
      return time != other.time ? time < other.time : sequence > other.sequence;
   }
};

struct EventQueue
{
   std::map<QueueKey, std::unique_ptr<SimEvent>> events;
   std::unordered_map<uint32_t, uint32_t> dueTimeOf;                  // sequence -> due time
   std::unordered_map<SimObject*, std::vector<uint32_t>> byTarget; // target -> sequences
   uint32_t currentTime = 0;
   uint32_t targetTime = 0;
   uint32_t nextSequence = 1;
};

EventQueue& queue()
{
   static EventQueue q;
   return q;
}

void forgetTarget(EventQueue& q, SimObject* target, uint32_t sequence)
{
   auto found = q.byTarget.find(target);
   if (found == q.byTarget.end())
      return;
   std::vector<uint32_t>& list = found->second;
   for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == sequence)
      {
         list.erase(it);
         break;
      }
   if (list.empty())
      q.byTarget.erase(found);
}
} // namespace

// ---- SimConsoleEvent ---------------------------------------------------------------------

SimConsoleEvent::SimConsoleEvent(int argc, const char* const* argv, bool callOnObject) : mCallOnObject(callOnObject)
{
   eventKind = 1;
   for (int i = 0; i < argc; ++i)
      mArgs.emplace_back(argv[i] ? argv[i] : "");
}

void SimConsoleEvent::processEvent(SimObject* target)
{
   // The console writes the object id into argv[1], so the call gets its
   // own array of pointers to the stored texts.
   std::vector<const char*> argv;
   for (const std::string& arg : mArgs)
      argv.push_back(arg.c_str());
   if (argv.empty())
      return;
   if (mCallOnObject)
      Con::execute(target, static_cast<int>(argv.size()), argv.data());
   else
      Con::execute(static_cast<int>(argv.size()), argv.data());
}

// ---- the queue --------------------------------------------------------------------------------

namespace Sim
{
uint32_t queueEvent(SimObject* target, std::unique_ptr<SimEvent> event, uint32_t time)
{
   if (!target || !event)
      return 0;
   EventQueue& q = queue();
   uint32_t sequence = q.nextSequence++;
   event->eventTime = time;
   event->eventTarget = target;
   event->eventSequence = sequence;
   q.events.emplace(QueueKey{time, sequence}, std::move(event));
   q.dueTimeOf[sequence] = time;
   q.byTarget[target].push_back(sequence);
   return sequence;
}

void cancelEvent(uint32_t id)
{
   EventQueue& q = queue();
   auto due = q.dueTimeOf.find(id);
   if (due == q.dueTimeOf.end())
      return;
   auto found = q.events.find(QueueKey{due->second, id});
   q.dueTimeOf.erase(due);
   if (found == q.events.end())
      return;
   forgetTarget(q, found->second->eventTarget, id);
   q.events.erase(found);
}

bool isEventQueued(uint32_t id) { return queue().dueTimeOf.count(id) != 0; }

void cancelObjectEvents(SimObject* object)
{
   EventQueue& q = queue();
   auto found = q.byTarget.find(object);
   if (found == q.byTarget.end())
      return;
   std::vector<uint32_t> sequences = std::move(found->second);
   q.byTarget.erase(found);
   for (uint32_t sequence : sequences)
   {
      auto due = q.dueTimeOf.find(sequence);
      if (due == q.dueTimeOf.end())
         continue;
      q.events.erase(QueueKey{due->second, sequence});
      q.dueTimeOf.erase(due);
   }
}

void runEventsUntil(uint32_t time)
{
   EventQueue& q = queue();
   q.targetTime = time;
   while (!q.events.empty() && q.events.begin()->first.time <= time)
   {
      auto head = q.events.begin();
      std::unique_ptr<SimEvent> event = std::move(head->second);
      q.events.erase(head);
      q.dueTimeOf.erase(event->eventSequence);
      forgetTarget(q, event->eventTarget, event->eventSequence);
      q.currentTime = event->eventTime;
      if (!event->eventTarget->isDeleted())
         event->processEvent(event->eventTarget);
   }
   q.currentTime = time;
}

void runEventsFor(uint32_t delta) { runEventsUntil(queue().currentTime + delta); }

uint32_t currentSimTime() { return queue().currentTime; }
uint32_t targetSimTime() { return queue().targetTime; }

void resetTime()
{
   queue().currentTime = 0;
   queue().targetTime = 0;
}

uint32_t scheduleTime(double delay)
{
   uint32_t now = queue().currentTime;
   // A negative delay would wrap the unsigned clock to 49 days from now.
   if (!(delay >= 1.0))
      return now;
   double due = static_cast<double>(now) + std::trunc(delay);
   if (due >= 4294967295.0)
      return 0xFFFFFFFFu;
   return static_cast<uint32_t>(due);
}

std::vector<const SimEvent*> queuedEvents()
{
   std::vector<const SimEvent*> list;
   for (const auto& [key, event] : queue().events)
      list.push_back(event.get());
   return list;
}

void resetEventQueue()
{
   EventQueue& q = queue();
   // Destroy events outside the map: an event's destructor may not touch it.
   std::map<QueueKey, std::unique_ptr<SimEvent>> doomed;
   doomed.swap(q.events);
   q.dueTimeOf.clear();
   q.byTarget.clear();
   q.currentTime = 0;
   q.targetTime = 0;
   q.nextSequence = 1;
}
} // namespace Sim

// ---- console functions -------------------------------------------------------------------------

// schedule(delayMs, object, function, args...): calls a function later, as a
// method of the object unless the object is 0; returns the event id.
EngineFunction(schedule, int32_t, 3, Con::kNoLimit)
{
   SimObject* target = args.object(1);
   if (!target)
   {
      if (args.text(1)[0] != '0')
         return 0;
      target = Sim::getRootGroup();
   }
   std::span<const char* const> call = args.from(2);
   auto event = std::make_unique<SimConsoleEvent>(static_cast<int>(call.size()), call.data(), false);
   return static_cast<int32_t>(Sim::queueEvent(target, std::move(event), Sim::scheduleTime(args.getDouble(0))));
}

// cancel(eventId)
EngineFunction(cancel, void, 1, 1) { Sim::cancelEvent(static_cast<uint32_t>(args.getInt(0))); }

// isEventPending(eventId)
EngineFunction(isEventPending, bool, 1, 1) { return Sim::isEventQueued(static_cast<uint32_t>(args.getInt(0))); }

// Prints every scheduled call with its time, object, method and arguments.
EngineFunction(dumpPendingSchedules, int32_t, 0, 0)
{
   for (const SimEvent* event : Sim::queuedEvents())
   {
      if (event->eventKind != 1)
         continue;
      const auto* call = static_cast<const SimConsoleEvent*>(event);
      Con::print("Schedule: time - %d ms, object - %d, method - %s", static_cast<int>(event->eventTime),
                 event->eventTarget ? static_cast<int>(event->eventTarget->getId()) : 0,
                 call->argCount() > 0 ? call->arg(0) : "---none---");
      for (int i = 1; i < call->argCount(); ++i)
         Con::print("-- parameter %d : %s", i, call->arg(i));
   }
   return 0;
}

// getAccurateTime(reset): milliseconds since the first call, or since the
// last call with reset true (which returns 0).
EngineFunction(getAccurateTime, double, 1, 1)
{
   // Measured from the first use until a script resets the reference.
   using Clock = std::chrono::steady_clock;
   static Clock::time_point reference = Clock::now();
   if (args.getBool(0))
   {
      reference = Clock::now();
      return 0.0;
   }
   return std::chrono::duration<double, std::milli>(Clock::now() - reference).count();
}
