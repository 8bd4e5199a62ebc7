#include <gtest/gtest.h>

#include "platform/timeManager.h"

TEST(TimeManager, MaxFpsPreferenceIsClampedToTwoThroughAThousand)
{
   const struct
   {
      const char* pref;
      int maxFps;
   } cases[] = {
      {nullptr, 1000}, {"", 1000}, {"1", 2}, {"5000", 1000}, {"60", 60}, {"-5", 2}, {"abc", 2}, {" 30fps", 30},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.pref ? c.pref : "(unset)");
      EXPECT_EQ(TimeManager::maxFpsFromPref(c.pref), c.maxFps);
   }
}

TEST(TimeManager, TicksOnlyAfterMoreThanTheFrameIntervalAndReportsElapsedMs)
{
   uint64_t now = 0;
   TimeManager timer([&] { return now; }, 1000); // a millisecond counter

   // maxfps 1 is treated as 2: a tick needs more than 500 ms.
   now = 500;
   EXPECT_FALSE(timer.tick(1).has_value());
   now = 501;
   EXPECT_EQ(timer.tick(1), 501u);
   EXPECT_FALSE(timer.tick(1).has_value()); // the interval starts again

   // At 1000 fps (also for 5000) the interval is 1 ms.
   now += 1;
   EXPECT_FALSE(timer.tick(5000).has_value());
   now += 1;
   EXPECT_EQ(timer.tick(5000), 2u);

   // 60 fps: 1000 / 60 = 16 ms, so 17 ms are needed.
   now += 16;
   EXPECT_FALSE(timer.tick(60).has_value());
   now += 1;
   EXPECT_EQ(timer.tick(60), 17u);
}

TEST(TimeManager, ConvertsCounterUnitsWithTruncationAndWithoutOverflow)
{
   uint64_t now = 1000;
   TimeManager thirds([&] { return now; }, 3);
   now += 2; // two thirds of a second
   EXPECT_EQ(thirds.elapsedMs(), 666u);

   uint64_t ns = 5;
   TimeManager nanos([&] { return ns; }, 1000000000);
   ns += 20000000000000ull; // 20,000 s of a nanosecond counter
   EXPECT_EQ(nanos.tick(1000), 20000000u);
}
