/*
 * Tests the assert reporter. A warning becomes one warning-level console line, written while
 * processing() reports true, and the program goes on. Fatal kinds end the process with exit code
 * 1.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/console.h"
#include "platform/platformAssert.h"
#include "support/consoleCapture.h"

namespace
{
bool gSawProcessing = false;
void noteProcessing(int, const char*)
{
   // OR-ing keeps a true seen on any earlier console line.
   gSawProcessing = gSawProcessing || PlatformAssert::processing();
}

class AssertHandler : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Never a box a person would have to answer.
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      PlatformAssert::create();
   }
   void TearDown() override { PlatformAssert::destroy(); }
};
} // namespace

TEST_F(AssertHandler, WarningIsLoggedWhileProcessingAndTheProgramGoesOn)
{
   ConsoleCapture capture;
   gSawProcessing = false;
   Con::addOutputListener(noteProcessing);
   PlatformAssert::report(PlatformAssert::Warning, "gui.cpp", 42, "odd extent");
   Con::removeOutputListener(noteProcessing);

   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].level, Con::LevelWarning);
   EXPECT_EQ(capture.lines()[0].text, "Warning: (gui.cpp @ 42) odd extent");
   EXPECT_TRUE(gSawProcessing);
   // Processing has ended once report returns.
   EXPECT_FALSE(PlatformAssert::processing());
}

TEST_F(AssertHandler, FatalKindsEndTheProcessWithCodeOneWithoutWaiting)
{
   // No display is visible in tests, so the box is answered at once.
   EXPECT_EXIT(PlatformAssert::report(PlatformAssert::Fatal, "a.cpp", 7, "broken"), ::testing::ExitedWithCode(1),
      "Fatal: \\(a.cpp @ 7\\): broken");
   // Even with $FP::DisableAsserts set, a FatalISV report still exits with code 1.
   Con::setVar("$FP::DisableAsserts", "1");
   EXPECT_EXIT(PlatformAssert::report(PlatformAssert::FatalISV, "b.cpp", 8, "gone"), ::testing::ExitedWithCode(1), "");
   // Cleared so later tests see the variable empty.
   Con::setVar("$FP::DisableAsserts", "");
}
