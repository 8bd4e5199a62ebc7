/*
 * Checks Con::expandScriptPath while no script is running: paths come back unchanged, except that
 * a leading "user/" is replaced by the user data path. A result that does not fit the buffer
 * fails, leaves it empty and logs one line.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/consoleCapture.h"

TEST(ConsoleScriptPaths, WithoutARunningScriptPathsAreCopied)
{
   char out[64];
   EXPECT_TRUE(Con::expandScriptPath(out, sizeof(out), "~/data/x.png"));
   EXPECT_STREQ(out, "~/data/x.png");

   Con::setUserDataPath("/home/u/.local/share/game");
   EXPECT_TRUE(Con::expandScriptPath(out, sizeof(out), "user/prefs.cs"));
   EXPECT_STREQ(out, "/home/u/.local/share/game/prefs.cs");
   // Clears the user data path so later tests see no prefix.
   Con::setUserDataPath("");
}

TEST(ConsoleScriptPaths, OverflowIsAnErrorWithAnEmptyResult)
{
   ConsoleCapture capture;
   char out[8];
   EXPECT_FALSE(Con::expandScriptPath(out, sizeof(out), "a/long/path.cs"));
   EXPECT_STREQ(out, "");
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].text, "Buffer overflow attempting to expand filename: a/long/path.cs");
   // Seven characters plus the terminator fill the eight bytes exactly, so this one fits.
   EXPECT_TRUE(Con::expandScriptPath(out, sizeof(out), "1234567"));
}
