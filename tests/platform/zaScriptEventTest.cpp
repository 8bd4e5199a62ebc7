/*
 * Tests that ZAScriptEvent calls the script function onWindowActiveChanged only when the active
 * state changes, and not at all while no such function exists.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/zaScriptEvent.h"
#include "support/consoleCapture.h"

TEST(ZAScriptEvent, ScriptHearsOnlyChangesAndOnlyWhenItListens)
{
   ConsoleCapture capture;
   ZAScriptEvent listener;
   listener.notifyActive(true); // no script function yet: nothing is called
   EXPECT_TRUE(capture.lines().empty());

   Con::setVar("$activeLog", "");
   Con::evalText("function onWindowActiveChanged(%active) { $activeLog = $activeLog @ %active @ \",\"; }");
   listener.notifyActive(true); // same state as the last one told
   listener.notifyActive(false);
   listener.notifyActive(false);
   listener.notifyActive(true);
   // Of the four calls, only the change to false and the change back reach the script.
   EXPECT_STREQ(Con::getVar("$activeLog"), "false,true,");
   // Redefines the function with an empty body so later notifications no longer touch $activeLog.
   Con::evalText("function onWindowActiveChanged(%active) {}");
}
