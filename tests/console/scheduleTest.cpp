/*
 * Checks the script scheduler and the engine event queue against the simulated clock, which
 * SimFixture starts fresh for each test. Scripts queue calls with schedule and the test moves time
 * with Sim::advanceTime. noteRun's log in $runs then shows which calls ran and at what time. The
 * cases cover order at equal due times, delays held inside the 32-bit clock, reference objects
 * whose deletion drops their events, cancel, the pending-schedule dump, and engine events queued
 * through Sim::queueEvent.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/simFixture.h"
#include "support/consoleCapture.h"

namespace
{
class ScheduleTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // Starts the log empty; runs() compares the whole string, so any leftover text would break
      // every expectation.
      Con::setVar("$runs", "");
      // Each call appends the name, an @, the sim time and a space, so a call at 50 adds
      // "orderEarly@50 ".
      eval("function noteRun(%what) { $runs = $runs @ %what @ \"@\" @ getSimTime() @ \" \"; }");
   }
   static std::string runs() { return Con::getVar("$runs"); }
};

/// Counts its runs in a place that outlives it.
class EngineEvent : public SimEvent
{
public:
   // A null counter makes processEvent do nothing, for events whose runs are never counted.
   explicit EngineEvent(int* runs = nullptr) : mRuns(runs) {}
   void processEvent(SimObject*) override
   {
      if (mRuns)
         ++*mRuns;
   }

private:
   // Points at a local of the test, because the queue owns the event and the count is read after
   // the event is gone.
   int* mRuns;
};
} // namespace

TEST_F(ScheduleTest, EventsRunInDueOrderAndTheNewestFirstAtEqualTimes)
{
   // Names no other test interns in another spelling (the first spelling wins).
   eval("schedule(100, 0, noteRun, orderA); schedule(100, 0, noteRun, orderB); schedule(50, 0, noteRun, orderEarly);"
        "schedule(100, 0, noteRun, orderC); schedule(150, 0, noteRun, orderLate);");
   // Only the 50 ms call is due by 99, and the clock stops at exactly 99 rather than jumping to
   // the next due time.
   Sim::advanceTime(99);
   EXPECT_EQ(runs(), "orderEarly@50 ");
   EXPECT_EQ(Sim::getCurrentTime(), 99u);
   Sim::advanceTime(1);
   // The three calls due at 100 run newest first, C then B then A, which is the reverse of the
   // order they were scheduled in.
   EXPECT_EQ(runs(), "orderEarly@50 orderC@100 orderB@100 orderA@100 ");
   Sim::advanceTime(1000);
   EXPECT_EQ(runs(), "orderEarly@50 orderC@100 orderB@100 orderA@100 orderLate@150 ");
   // The clock moves by the whole amount asked, 99 + 1 + 1000 = 1100, even though the last call
   // was due at 150.
   EXPECT_EQ(Sim::getCurrentTime(), 1100u);
}

TEST_F(ScheduleTest, ZeroDelayFromAScheduledCallRunsInTheSamePass)
{
   eval("function chain() { noteRun(first); schedule(0, 0, noteRun, second); }");
   eval("schedule(10, 0, chain); schedule(10, 0, noteRun, other);");
   Sim::advanceTime(10);
   // chain and other share due time 10, so other, scheduled later, runs first. second is queued
   // with delay 0 while chain runs, and it still runs in this same advance.
   EXPECT_EQ(runs(), "other@10 first@10 second@10 ");
}

TEST_F(ScheduleTest, NegativeAndHugeDelaysStayWithinTheClock)
{
   Sim::advanceTime(500);
   std::string soon = eval("return schedule(-100, 0, noteRun, negative);");
   std::string never = eval("return schedule(1e12, 0, noteRun, huge);");
   ASSERT_NE(soon, "0");
   const SimEvent* hugeEvent = Sim::queuedEvents().back();
   EXPECT_EQ(hugeEvent->eventTime, 0xFFFFFFFFu);
   Sim::advanceTime(1);
   // The negative delay made the call due at the current time, 500, not at 400.
   EXPECT_EQ(runs(), "negative@500 ");
   EXPECT_EQ(eval(("return isEventPending(" + soon + ") SPC isEventPending(" + never + ");").c_str()), "0 1");
}

TEST_F(ScheduleTest, ReferenceObjectDecidesWhetherTheCallHappens)
{
   eval("new SimObject(Anchor);");
   std::string anchored = eval("return schedule(100, Anchor, noteRun, anchored);");
   EXPECT_EQ(eval("return schedule(100, NoSuchObject, noteRun, lost);"), "0");
   std::string rooted = eval("return schedule(100, 0, noteRun, rooted);");
   // The unknown reference object gave 0 and queued nothing. Of the two events due at 100, the
   // newer rooted one is first, and reference 0 targets the root group.
   EXPECT_EQ(Sim::queuedEvents().size(), 2u);
   EXPECT_EQ(Sim::queuedEvents()[0]->eventTarget, Sim::getRootGroup());
   eval("Anchor.delete();");
   // Deleting the reference object removes its event at once, well before its due time.
   EXPECT_EQ(eval(("return isEventPending(" + anchored + ");").c_str()), "0");
   Sim::advanceTime(100);
   EXPECT_EQ(runs(), "rooted@100 ");
}

TEST_F(ScheduleTest, MethodSchedulesCallTheObjectAndDieWithIt)
{
   eval("function SchedTarget::strike(%this, %a, %b) { noteRun(%this.getName() @ %a @ %b); }");
   eval("new ScriptObject(Striker) { class = SchedTarget; }; new ScriptObject(Miss) { class = SchedTarget; };");
   eval("Striker.schedule(20, strike, 1, 2); $missed = Miss.schedule(20, strike, 3, 4);");
   eval("Miss.delete();");
   EXPECT_EQ(eval("return isEventPending($missed);"), "0");
   Sim::advanceTime(20);
   // strike gets Striker as %this and 1, 2 as its arguments; Miss's call was removed along with
   // Miss.
   EXPECT_EQ(runs(), "Striker12@20 ");
}

TEST_F(ScheduleTest, CancelStopsOnlyThatEvent)
{
   std::string first = eval("return schedule(10, 0, noteRun, one);");
   eval("schedule(10, 0, noteRun, two);");
   // An unknown id and a second cancel of the same id leave the other event queued.
   eval(("cancel(" + first + "); cancel(999999); cancel(" + first + ");").c_str());
   Sim::advanceTime(10);
   EXPECT_EQ(runs(), "two@10 ");
   EXPECT_EQ(eval(("return isEventPending(" + first + ");").c_str()), "0");
}

TEST_F(ScheduleTest, DumpListsScriptCallsOnly)
{
   eval("new SimObject(Dumpee);");
   SimObject* dumpee = Sim::lookupObject("Dumpee");
   eval("Dumpee.schedule(30, someMethod, x); schedule(20, 0, someFunction);");
   Sim::queueEvent(dumpee, std::make_unique<EngineEvent>(), 5);
   ConsoleCapture capture;
   EXPECT_EQ(eval("return dumpPendingSchedules();"), "0");
   std::string id = std::to_string(dumpee->getId());
   // The engine event due at 5 is left out. Script calls are listed by due time: a function call
   // shows object -1, and a method call shows its target's id, with the target's name as parameter
   // 1.
   EXPECT_EQ(capture.text(), "Schedule: time - 20 ms, object - -1, method - someFunction\n"
                             "Schedule: time - 30 ms, object - " + id + ", method - someMethod\n"
                             "-- parameter 1 : Dumpee\n"
                             "-- parameter 2 : x\n");
}

TEST_F(ScheduleTest, EngineEventsRunUnlessTheirTargetIsRemoved)
{
   eval("new SimObject(Kept); new SimObject(Gone);");
   int keptRuns = 0;
   int goneRuns = 0;
   uint32_t id = Sim::queueEvent(Sim::lookupObject("Kept"), std::make_unique<EngineEvent>(&keptRuns), 7);
   Sim::queueEvent(Sim::lookupObject("Gone"), std::make_unique<EngineEvent>(&goneRuns), 7);
   // A null target is refused, and the refusal is id 0.
   EXPECT_EQ(Sim::queueEvent(nullptr, std::make_unique<EngineEvent>(), 7), 0u);
   EXPECT_TRUE(Sim::isEventQueued(id));
   eval("Gone.delete();");
   Sim::advanceTime(7);
   EXPECT_EQ(keptRuns, 1);
   EXPECT_EQ(goneRuns, 0);
   EXPECT_FALSE(Sim::isEventQueued(id));
   // Kept's event leaves the queue once it has run, and nothing of Gone's remains.
   EXPECT_TRUE(Sim::queuedEvents().empty());
}
