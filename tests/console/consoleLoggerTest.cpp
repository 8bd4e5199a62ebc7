/*
 * Tests ConsoleLogger objects created from script. Each logger writes console lines at or above
 * its level to its own file, can be attached and detached, and stops logging when deleted. Passing
 * true as the third argument appends to an existing file, and otherwise the file is truncated. The
 * fixture adds a ResTest temporary folder to SimFixture so that relative log paths are used there,
 * and echoed builds the exact line an echo, warn or error produces at the top level.
 */
#include <gtest/gtest.h>

#include "console/consoleLogger.h"
#include "console/simManager.h"
#include "console/simFixture.h"
#include "core/resTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
class ConsoleLoggerTest : public SimFixture
{
protected:
   ResTest::TempFolder folder;
};

// The console lines as echo prints them at the top level.
std::string echoed(const char* tag, const char* text)
{
   return std::string("[0] : \" (no stack information) \": ") + tag + " : " + text + "\r\n";
}
} // namespace

TEST_F(ConsoleLoggerTest, TwoLoggersAtDifferentLevelsEachGetTheirLinesOnce)
{
   eval("new ConsoleLogger(AllLog, \"logs/all.log\", true);"
        "new ConsoleLogger(WarnLog, \"logs/warn.log\");"
        "WarnLog.level = \"warning\";"
        "echo(\"normal line\");"
        "warn(\"warning line\");"
        "error(\"error line\");"
        "$states = AllLog.attach() @ AllLog.detach() @ AllLog.detach();"
        "echo(\"while detached\");"
        "$states = $states @ AllLog.attach();"
        "echo(\"level \" @ AllLog.level @ \" \" @ WarnLog.level);"
        "AllLog.delete();"
        "WarnLog.delete();"
        "echo(\"after delete\");");

   // A new logger is attached already; detach and attach report a change.
   EXPECT_EQ(Con::getVar("$states"), std::string("0101"));
   // The object system announces the second logger's name while the first
   // is already attached.
   EXPECT_EQ(ResTest::readFile("logs/all.log"),
             "Creating named object WarnLog with id 0\r\n" + echoed("ECHO", "normal line") +
                echoed("WARN", "warning line") + echoed("ERROR", "error line") +
                echoed("ECHO", "level normal warning"));
   // A logger at warning level keeps only the warning and error lines.
   EXPECT_EQ(ResTest::readFile("logs/warn.log"), echoed("WARN", "warning line") + echoed("ERROR", "error line"));
}

TEST_F(ConsoleLoggerTest, AppendKeepsEarlierTextAndWriteTruncates)
{
   ResTest::writeFile("kept.log", "earlier\r\n");
   ResTest::writeFile("fresh.log", "earlier\r\n");
   eval("new ConsoleLogger(Kept, \"kept.log\", true);"
        "new ConsoleLogger(Fresh, \"fresh.log\");"
        "echo(\"x\");"
        "Kept.delete();"
        "Fresh.delete();");
   // Fresh's creation message is logged by Kept, which is already attached when Fresh is created.
   EXPECT_EQ(ResTest::readFile("kept.log"),
             "earlier\r\nCreating named object Fresh with id 0\r\n" + echoed("ECHO", "x"));
   EXPECT_EQ(ResTest::readFile("fresh.log"), echoed("ECHO", "x"));
}

TEST_F(ConsoleLoggerTest, LoggerWhoseFileCannotBeOpenedStaysDetached)
{
   ResTest::writeFile("plain.txt", "a file, not a folder");
   ConsoleCapture capture;
   eval("new ConsoleLogger(BadLog, \"plain.txt/inside.log\");"
        "new ConsoleLogger(OutsideLog, \"../outside.log\");"
        "$states = BadLog.attach() @ OutsideLog.attach();");
   // Neither logger attaches. One path runs through a regular file, and the other leads outside
   // the folder.
   EXPECT_EQ(Con::getVar("$states"), std::string("00"));
   auto* bad = Sim::lookupObject<ConsoleLogger>("BadLog");
   ASSERT_NE(bad, nullptr);
   EXPECT_FALSE(bad->isAttached());
   // Detaching a logger that was never attached changes nothing, so false is returned.
   EXPECT_FALSE(bad->detach());
   // Only the failure of the path through a regular file is checked by its message.
   EXPECT_NE(capture.text().find("ConsoleLogger: unable to open 'plain.txt/inside.log' for writing."),
             std::string::npos)
      << capture.text();
   eval("BadLog.delete(); OutsideLog.delete();");
}

TEST_F(ConsoleLoggerTest, CreationNeedsAFileNameAndAnEmptyNameCannotAttach)
{
   ConsoleCapture capture;
   eval("$made = isObject(new ConsoleLogger(NoArgs));"
        "new ConsoleLogger(EmptyLog, \"\");"
        "$attached = EmptyLog.attach();"
        "EmptyLog.delete();");
   // Without a file name, creation fails, so no object exists and $made is "0".
   EXPECT_EQ(Con::getVar("$made"), std::string("0"));
   // An empty file name still creates the object, but that object can never attach.
   EXPECT_EQ(Con::getVar("$attached"), std::string("0"));
   EXPECT_NE(capture.text().find("ConsoleLogger failed to initalize.\n"), std::string::npos) << capture.text();
}
