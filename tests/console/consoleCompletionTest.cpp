/*
 * Checks tab completion of console input. Repeated calls, each given the cursor returned by the
 * last, cycle forward or backward through the global function names and $ variables that match the
 * word before the cursor. Only that word is replaced, and the result is kept within the given
 * buffer size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "console/consoleInternal.h"

namespace
{
void nothing(SimObject*, int, const char**) {}
} // namespace

TEST(ConsoleCompletion, CyclesThroughFunctionsInOrder)
{
   // The shared zq prefix keeps other registered names out of the candidate set, so the cycle is
   // exactly Alpha, Beta, Gamma.
   for (const char* name : {"zqAlpha", "zqBeta", "zqGamma"})
      ConsoleNamespace::global()->addCommand(intern(name), nothing, "", 0, 0);

   char buffer[64] = "zq";
   // Forward from the bare prefix yields the first candidate, and the returned cursor is the new
   // length, 7 for "zqAlpha".
   size_t cursor = Con::completeInput(buffer, 2, sizeof(buffer), true);
   EXPECT_STREQ(buffer, "zqAlpha");
   EXPECT_EQ(cursor, 7u);
   cursor = Con::completeInput(buffer, cursor, sizeof(buffer), true);
   EXPECT_STREQ(buffer, "zqBeta");
   cursor = Con::completeInput(buffer, cursor, sizeof(buffer), false);
   EXPECT_STREQ(buffer, "zqAlpha");

   // Backward from only the base picks the greatest candidate.
   std::strcpy(buffer, "x(zq");
   // Text before the word, here "x(", stays in place and only the word after it is completed.
   cursor = Con::completeInput(buffer, 4, sizeof(buffer), false);
   EXPECT_STREQ(buffer, "x(zqGamma");
}

TEST(ConsoleCompletion, SoleMatchStaysPut)
{
   ConsoleNamespace::global()->addCommand(intern("qqUniqueEcho"), nothing, "", 0, 0);
   char buffer[64] = "qqUni";
   size_t cursor = Con::completeInput(buffer, 5, sizeof(buffer), true);
   EXPECT_STREQ(buffer, "qqUniqueEcho");
   cursor = Con::completeInput(buffer, cursor, sizeof(buffer), true);
   EXPECT_STREQ(buffer, "qqUniqueEcho");
   EXPECT_EQ(cursor, 12u);
}

TEST(ConsoleCompletion, GlobalVariablesAndLengthLimit)
{
   Con::setVar("$zzCompleteMe", "1");
   char buffer[64] = "echo($zzC";
   Con::completeInput(buffer, 9, sizeof(buffer), true);
   EXPECT_STREQ(buffer, "echo($zzCompleteMe");

   char small[12] = "a $zzC";
   // With a limit of 10, "a $zzCompleteMe" is cut to nine characters plus the terminator, giving
   // "a $zzComp".
   Con::completeInput(small, 6, 10, true);
   EXPECT_STREQ(small, "a $zzComp");

   char empty[8] = "";
   // Empty input has nothing to complete, so the cursor stays at 0.
   EXPECT_EQ(Con::completeInput(empty, 0, sizeof(empty), true), 0u);
}
