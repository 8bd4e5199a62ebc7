/*
 * Tests the quit-signal handlers. Each of SIGTERM, SIGINT and SIGHUP raises one pending quit
 * request, which takeQuitSignal consumes. A signal already ignored stays ignored, removing the
 * handlers restores the earlier handler, and a second signal ends the process at once with status
 * 128 plus its number.
 */
#include <csignal>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace
{
// Each test leaves the handlers removed, which also disarms the quit
// deadline: a deadline left armed would end this test program.
class QuitSignalsTest : public testing::Test
{
protected:
   void TearDown() override { Platform::removeQuitSignals(); }
};
} // namespace

TEST_F(QuitSignalsTest, EachSignalBecomesOneQuitRequest)
{
   // Handlers are installed and removed around each signal, so every pass starts with no request
   // pending.
   for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
   {
      Platform::installQuitSignals();
      EXPECT_FALSE(Platform::takeQuitSignal());
      std::raise(signalNumber);
      EXPECT_TRUE(Platform::takeQuitSignal()) << signalNumber;
      // The request is consumed by the first take.
      EXPECT_FALSE(Platform::takeQuitSignal()) << signalNumber;
      Platform::removeQuitSignals();
   }
}

TEST_F(QuitSignalsTest, IgnoredSignalStaysIgnored)
{
   auto previous = std::signal(SIGHUP, SIG_IGN);
   Platform::installQuitSignals();
   std::raise(SIGHUP);
   EXPECT_FALSE(Platform::takeQuitSignal());
   Platform::removeQuitSignals();
   // std::signal returns the handler in place, showing that removal put SIG_IGN back.
   EXPECT_EQ(std::signal(SIGHUP, previous), SIG_IGN);
}

TEST_F(QuitSignalsTest, RemovingRestoresTheEarlierHandler)
{
   static volatile std::sig_atomic_t seen = 0;
   auto previous = std::signal(SIGTERM, [](int) { seen = 1; });
   Platform::installQuitSignals();
   Platform::removeQuitSignals();
   std::raise(SIGTERM);
   EXPECT_EQ(seen, 1);
   // The signal reached only the earlier handler and left no quit request.
   EXPECT_FALSE(Platform::takeQuitSignal());
   std::signal(SIGTERM, previous);
}

TEST_F(QuitSignalsTest, SecondSignalEndsAtOnceWithItsStatus)
{
   EXPECT_EXIT(
      {
         Platform::installQuitSignals();
         std::raise(SIGTERM);
         std::raise(SIGINT);
      },
      testing::ExitedWithCode(128 + SIGINT), "Second termination signal");
}
