// Object creation statements, member calls and field access, run by the
// interpreter against the real object system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "support/consoleCapture.h"
#include "simFixture.h"

namespace
{
// Keeps only the text of each captured console line and drops its level.
std::vector<std::string> texts(const ConsoleCapture& capture)
{
   std::vector<std::string> out;
   for (const auto& line : capture.lines())
      out.push_back(line.text);
   return out;
}

// Uses SimFixture's object system as it is, with no setup of its own.
class InterpreterObjects : public SimFixture
{
};
} // namespace

TEST_F(InterpreterObjects, NewObjectYieldsItsIdAndTakesItsFields)
{
   // A field set with an index, y[2], reads back the same way; += 4 and then ++ take x from 1 to
   // 6.
   std::string id = eval("return new ScriptObject(InterpFoo) { x = 1; y[2] = \"two\"; };");
   EXPECT_GT(std::stoi(id), 0);
   EXPECT_EQ(eval("return InterpFoo.getId();"), id);
   EXPECT_EQ(eval("return InterpFoo.x @ \"/\" @ InterpFoo.y[2];"), "1/two");
   EXPECT_EQ(eval("InterpFoo.x += 4; InterpFoo.x++; return InterpFoo.x;"), "6");
}

TEST_F(InterpreterObjects, UnknownClassYieldsZeroAndSkipsTheBody)
{
   ConsoleCapture capture;
   // The body never runs, so $interpRan keeps 0, and the only output is the error line.
   EXPECT_EQ(eval("$interpRan = 0; return new InterpNoSuchClass(Bar) { x = $interpRan = 1; };"), "0");
   EXPECT_STREQ(Con::getVar("$interpRan"), "0");
   EXPECT_EQ(texts(capture),
             std::vector<std::string>{"<input> (0): Unable to instantiate non-conobject class InterpNoSuchClass."});
}

TEST_F(InterpreterObjects, NestedObjectsArePlacedInTheirContainers)
{
   // The group owns both of its direct children but not InterpC2, which was created inside the
   // set.
   eval("new SimGroup(InterpG) { new ScriptObject(InterpC1); new SimSet(InterpS) { new ScriptObject(InterpC2); }; };");
   EXPECT_EQ(eval("return InterpG.isMember(InterpC1) SPC InterpG.isMember(InterpS) SPC InterpG.isMember(InterpC2);"),
             "1 1 0");
   // A set does not own: its members also go to the root group.
   EXPECT_EQ(eval("return InterpS.isMember(InterpC2) SPC RootGroup.isMember(InterpC2);"), "1 1");
}

TEST_F(InterpreterObjects, InstantGroupReceivesTopLevelObjects)
{
   // Objects created at top level go into the group named by $instantGroup; once that variable is
   // empty, they go to the root group.
   eval("new SimGroup(InterpInstant); $instantGroup = InterpInstant; new ScriptObject(InterpPlaced);"
        "$instantGroup = \"\"; new ScriptObject(InterpAtRoot);");
   EXPECT_EQ(eval("return InterpInstant.isMember(InterpPlaced) SPC RootGroup.isMember(InterpAtRoot);"), "1 1");
}

TEST_F(InterpreterObjects, DataBlockRedeclarationKeepsItsId)
{
   eval("datablock SimDataBlock(InterpDB) { a = 1; };");
   std::string first = eval("return InterpDB.getId();");
   // Redeclaring with the same class updates the existing data block in place, so its id stays the
   // same.
   eval("datablock SimDataBlock(InterpDB) { a = 2; };");
   EXPECT_GT(std::stoi(first), 0);
   EXPECT_EQ(eval("return InterpDB.getId();"), first);
   EXPECT_EQ(eval("return InterpDB.a;"), "2");
   ConsoleCapture capture;
   // A different class is refused with this message, and the field keeps its value of 2.
   eval("datablock ScriptObject(InterpDB) { a = 3; };");
   EXPECT_EQ(texts(capture), std::vector<std::string>{"Cannot re-declare data block InterpDB with a different class."});
   EXPECT_EQ(eval("return InterpDB.a;"), "2");
}

TEST_F(InterpreterObjects, MethodCallsFindTheObjectAndReportUnknownMethods)
{
   eval("function ScriptObject::interpHello(%this, %who) { return %this.greeting SPC %who; }"
        "new ScriptObject(InterpHi) { greeting = \"hello\"; };");
   EXPECT_EQ(eval("return InterpHi.interpHello(\"you\");"), "hello you");
   EXPECT_EQ(eval("$interpObj = InterpHi.getId(); return $interpObj.interpHello(\"id\");"), "hello id");
   ConsoleCapture capture;
   // The id is needed to check the object line, and the capture is cleared afterwards so that only
   // the unknown-method lines are counted.
   std::string id = eval("return InterpHi.getId();");
   capture.clear();
   EXPECT_EQ(eval("return InterpHi.interpNoSuchMethod();"), "");
   std::vector<std::string> lines = texts(capture);
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_EQ(lines[0], "<input> (0): Unknown command interpNoSuchMethod.");
   // The second line names the object with its id, followed by its class chain.
   EXPECT_EQ(lines[1].rfind("  Object InterpHi(" + id + ") ", 0), 0u) << lines[1];
   EXPECT_NE(lines[1].find("ScriptObject -> SimObject"), std::string::npos) << lines[1];
}

TEST_F(InterpreterObjects, FieldLoopKeepsCounting)
{
   // A thousand read, add and write cycles on one field must count exactly.
   eval("function interpFieldLoop() { %o = new ScriptObject(); %o.count = 0;"
        " for (%i = 0; %i < 1000; %i++) %o.count = %o.count + 1; return %o.count; }");
   EXPECT_EQ(eval("return interpFieldLoop();"), "1000");
}
