/*
 * Checks console variables: text, integer and float views of one global entry, defaults on empty
 * text, the undefined-variable warning switch, globals bound to C++ storage, growth and pattern
 * deletion in VariableTable, and local writes with and without a stack frame. Names given without
 * a leading "$" reach the same globals as with one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "support/consoleCapture.h"

TEST(ConsoleVariables, TextIntegerAndFloatForms)
{
   Con::setVar("$x", "3.7");
   // "3.7" truncates to 3 for integer reads.
   EXPECT_EQ(Con::getIntVar("x"), 3);
   EXPECT_FLOAT_EQ(Con::getFloatVar("$x"), 3.7f);

   VariableEntry* x = gEvalState.globalVars.lookup(intern("$x"));
   ASSERT_NE(x, nullptr);
   EXPECT_EQ(x->getIntValue(), 3u);
   // Writing through the entry replaces the text: int 5 reads "5", and float 0.25 reads "0.25"
   // with an integer view of 0.
   x->setIntValue(5);
   EXPECT_STREQ(Con::getVar("$x"), "5");
   x->setFloatValue(0.25f);
   EXPECT_STREQ(Con::getVar("$x"), "0.25");
   EXPECT_EQ(x->getIntValue(), 0u);

   // setFloatVar prints six decimals, unlike setFloatValue above.
   Con::setFloatVar("y", 1.0f);
   EXPECT_STREQ(Con::getVar("$y"), "1.000000");
   Con::setBoolVar("z", true);
   EXPECT_STREQ(Con::getVar("z"), "1");
   Con::setIntVar("w", -12);
   EXPECT_STREQ(Con::getVar("w"), "-12");
}

TEST(ConsoleVariables, DefaultsApplyOnlyToEmptyText)
{
   // Defaults apply only to empty text, so a stored "0" gives 0 and false.
   EXPECT_EQ(Con::getIntVar("$neverSet", 7), 7);
   EXPECT_TRUE(Con::getBoolVar("$neverSet", true));
   Con::setVar("$setToZero", "0");
   EXPECT_EQ(Con::getIntVar("$setToZero", 7), 0);
   EXPECT_FALSE(Con::getBoolVar("$setToZero", true));
}

TEST(ConsoleVariables, UndefinedReadsWarnOnlyWhenAsked)
{
   ConsoleCapture capture;
   EXPECT_STREQ(Con::getVar("$undefinedThing"), "");
   EXPECT_TRUE(capture.lines().empty());

   Con::setVar("$Con::warnUndefinedVariables", "1");
   EXPECT_STREQ(Con::getVar("$undefinedThing"), "");
   // Turned off again before asserting, so a failing check does not leave warnings on for later
   // tests.
   Con::setVar("$Con::warnUndefinedVariables", "0");
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].text, " *** Accessed undefined variable '$undefinedThing'");
   EXPECT_EQ(capture.lines()[0].level, Con::LevelWarning);
}

TEST(ConsoleVariables, BoundVariablesGoThroughTheirType)
{
   // Static so the addresses handed to bindVar stay valid after the test returns.
   static int bound = 4;
   static float boundFloat = 0.5f;
   Con::bindVar("testBoundInt", 1 /* int */, &bound);
   Con::bindVar("$testBoundFloat", 5 /* float */, &boundFloat);
   EXPECT_STREQ(Con::getVar("$testBoundInt"), "4");
   // The write goes through the bound int type, so "12.9" stores 12.
   Con::setVar("testBoundInt", "12.9");
   EXPECT_EQ(bound, 12);
   VariableEntry* e = gEvalState.globalVars.lookup(intern("$testBoundFloat"));
   // On a float-bound entry the integer write converts to 3.0 and reads back as "3".
   e->setIntValue(3);
   EXPECT_FLOAT_EQ(boundFloat, 3.0f);
   EXPECT_STREQ(Con::getVar("$testBoundFloat"), "3");
}

TEST(ConsoleVariables, TableGrowsAndDeletesMatching)
{
   VariableTable table(&gEvalState);
   // A fresh table has 15 buckets and 31 entries grow it to 59. The pattern match ignores case,
   // and reset returns to 15 buckets with no entries.
   EXPECT_EQ(table.bucketCount(), 15u);
   for (int i = 0; i < 31; ++i)
      table.setVar(intern("$grow" + std::to_string(i)), "v");
   EXPECT_EQ(table.bucketCount(), 59u);
   table.setVar(intern("$keep"), "k");
   table.deleteMatching("$GROW*");
   EXPECT_EQ(table.size(), 1u);
   EXPECT_STREQ(table.getVar(intern("$keep")), "k");
   table.reset();
   EXPECT_EQ(table.bucketCount(), 15u);
   EXPECT_EQ(table.lookup(intern("$keep")), nullptr);
}

TEST(ConsoleVariables, SmallAndLargeTablesFindTheSameEntries)
{
   // Sizes around the point where a few plain entries move into buckets,
   // with deletion and reuse after reset at each size.
   VariableTable table(&gEvalState);
   for (int count : {1, 8, 9, 12, 40})
   {
      std::vector<VariableEntry*> added;
      for (int i = 0; i < count; ++i)
      {
         added.push_back(table.add(intern("%v" + std::to_string(i))));
         added.back()->setIntValue(static_cast<uint32_t>(i));
      }
      EXPECT_EQ(table.size(), static_cast<size_t>(count));
      EXPECT_EQ(table.entries().size(), static_cast<size_t>(count));
      for (int i = 0; i < count; ++i)
      {
         // Adding an existing name returns the same entry, and lookup ignores case.
         EXPECT_EQ(table.add(intern("%v" + std::to_string(i))), added[i]) << count;
         EXPECT_EQ(table.lookup(intern("%V" + std::to_string(i)))->getIntValue(), static_cast<uint32_t>(i));
      }
      EXPECT_EQ(table.lookup(intern("%absent")), nullptr);
      // For count 40 this removes %v10 to %v19, and for count 12 it removes %v10 and %v11.
      table.deleteMatching("%v1*");
      EXPECT_EQ(table.lookup(intern("%v10")), nullptr);
      // A star needs a character to stand on, so the bare prefix stays.
      EXPECT_EQ(table.lookup(intern("%v1")), count > 1 ? added[1] : nullptr);
      EXPECT_EQ(table.lookup(intern("%v0")), added[0]);
      table.reset();
      EXPECT_EQ(table.size(), 0u);
      EXPECT_EQ(table.lookup(intern("%v0")), nullptr);
   }
}

TEST(ConsoleVariables, LocalWritesWithoutAFrameWarn)
{
   ConsoleCapture capture;
   // With no frame pushed, creating a local fails: no variable is selected and one line is logged.
   gEvalState.setCurVarNameCreate(intern("%local"));
   EXPECT_EQ(gEvalState.selectedVariable, nullptr);
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].text, "Accessing local variable in global scope... failed: %local");

   // The pushed frame gives locals a home, and "a" is stored as "%a". popFrame returns to global
   // scope for later tests.
   gEvalState.pushFrame(intern("f"), nullptr);
   Con::setLocalVar("a", "1");
   gEvalState.setCurVarName(intern("%a"));
   EXPECT_STREQ(gEvalState.getStringVariable(), "1");
   gEvalState.popFrame();
}
