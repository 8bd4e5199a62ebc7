/*
 * Checks group ownership through script: an object sits in one group at a time, and path lookup
 * follows that group. Each test logs callbacks into $log, which SetUp clears. The deletion tests
 * show members removed highest id first, only after every member's onRemove has run. They also
 * show that callbacks which delete siblings, the group or its owner, or add new members, still end
 * with everything gone. The last tests cover cycle refusal, duplicate names within a group,
 * ScriptGroup callback order and shutdown.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/simFixture.h"
#include "support/consoleCapture.h"

namespace
{
class SimGroupTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      Con::setVar("$log", "");
   }
   static std::string log() { return Con::getVar("$log"); }
};
} // namespace

TEST_F(SimGroupTest, AnObjectBelongsToOneGroupAtATime)
{
   eval("new SimGroup(First) { new SimObject(Moving); }; new SimGroup(Second);");
   // Adding to Second takes Moving out of First, so path lookup through First no longer finds it.
   eval("Second.add(Moving);");
   EXPECT_EQ(eval("return First.getCount() SPC Second.getCount() SPC (Moving.getGroup() == Second.getId());"),
             "0 1 1");
   EXPECT_EQ(Sim::lookupObject("Second/Moving"), Sim::lookupObject("Moving"));
   EXPECT_EQ(Sim::lookupObject("First/Moving"), nullptr);
   eval("Second.delete();");
   // Deleting a group deletes the objects it owns.
   EXPECT_EQ(eval("return isObject(Moving);"), "0");
}

TEST_F(SimGroupTest, MembersAreDeletedHighestIdFirstAfterTheirCallbacks)
{
   eval("function GroupOrder::onRemove(%this) { $log = $log @ %this.getName() @ isObject(GroupA) @ \" \"; }");
   eval("new SimGroup(Doomed) { new ScriptObject(GroupA) { class = GroupOrder; };"
        " new ScriptObject(GroupB) { class = GroupOrder; }; new ScriptObject(GroupC) { class = GroupOrder; }; };");
   // bringToFront changes position, but the log below shows deletion order still follows id, C
   // then B then A.
   eval("Doomed.bringToFront(GroupC);");
   eval("Doomed.delete();");
   // GroupA is still findable while the others go: nothing is freed before
   // every member has heard of its removal.
   EXPECT_EQ(log(), "GroupC1 GroupB1 GroupA1 ");
   EXPECT_EQ(eval("return isObject(Doomed) SPC isObject(GroupA);"), "0 0");
}

TEST_F(SimGroupTest, CallbacksThatDeleteSiblingsOrTheGroupAreSafe)
{
   eval("function Wrecker::onRemove(%this) { $log = $log @ %this.getName() @ \" \"; if (isObject(%this.victim))"
        " %this.victim.delete(); }");
   eval("new SimGroup(Outer) { new SimGroup(Ruined) {"
        " new ScriptObject(Low) { class = Wrecker; };"
        " new ScriptObject(Mid) { class = Wrecker; victim = \"Ruined\"; };"
        " new ScriptObject(High) { class = Wrecker; victim = \"Low\"; }; }; };");
   eval("new ScriptObject(Self) { class = Wrecker; victim = \"Self\"; }; Ruined.add(Self);");
   eval("new ScriptObject(Parent) { class = Wrecker; victim = \"Outer\"; }; Ruined.add(Parent);");
   eval("Ruined.delete();");
   // The five members go highest id first. Parent's callback deletes Outer, which owns the group
   // being deleted, and Self deletes itself. High deletes Low, whose callback runs next, and Mid
   // deletes Ruined while Ruined is already being deleted. All of them still end up gone.
   EXPECT_EQ(log(), "Parent Self High Low Mid ");
   EXPECT_EQ(eval("return isObject(Ruined) SPC isObject(Low) SPC isObject(Outer) SPC isObject(Self);"),
             "0 0 0 0");
}

TEST_F(SimGroupTest, CallbacksThatAddMembersDuringDeletionAreDeletedToo)
{
   eval("function Breeder::onRemove(%this) { $log = $log @ %this.getName() @ \" \";"
        " if (%this.getName() $= \"Parent1\") Nursery.add(new ScriptObject(Latecomer) { class = Breeder; }); }");
   eval("new SimGroup(Nursery) { new ScriptObject(Parent1) { class = Breeder; }; };");
   eval("Nursery.delete();");
   // Latecomer joined the group from inside Parent1's callback and was still deleted, after its
   // own onRemove ran.
   EXPECT_EQ(log(), "Parent1 Latecomer ");
   EXPECT_EQ(eval("return isObject(Latecomer);"), "0");
}

TEST_F(SimGroupTest, AGroupCannotOwnItselfOrAnAncestor)
{
   eval("new SimGroup(Top) { new SimGroup(Middle) { new SimGroup(Bottom); }; };");
   ConsoleCapture capture;
   eval("Bottom.add(Top); Top.add(Top);");
   // Adding an ancestor and adding a group to itself are both refused, with one console line each.
   EXPECT_EQ(capture.lines().size(), 2u);
   EXPECT_EQ(eval("return (Top.getGroup() == RootGroup.getId()) SPC Top.getCount() SPC Bottom.getCount();"),
             "1 1 0");
}

TEST_F(SimGroupTest, GroupNameLookupFindsTheNewestMember)
{
   eval("new SimGroup(Names) { new SimObject(Dup) { tag = 1; }; new SimObject(Dup) { tag = 2; }; };");
   // With two members named Dup, the path lookup returns the newer one (tag 2); renaming it
   // exposes the older one.
   EXPECT_STREQ(Sim::lookupObject("Names/Dup")->getFieldText(intern("tag")), "2");
   Sim::lookupObject("Names/Dup")->assignName("Other");
   EXPECT_STREQ(Sim::lookupObject("Names/Dup")->getFieldText(intern("tag")), "1");
   EXPECT_NE(Sim::lookupObject("Names/Other"), nullptr);
}

TEST_F(SimGroupTest, ScriptGroupHearsOfItsRemovalBeforeItsMembers)
{
   eval("function Keeper::onRemove(%this) { $log = $log @ \"group:\" @ %this.getCount() @ \" \"; }");
   eval("function Kept::onRemove(%this) { $log = $log @ %this.getName() @ \" \"; }");
   eval("function Keeper::onAdd(%this) { $log = $log @ \"added \"; }");
   eval("new ScriptGroup(Keep) { class = Keeper; new ScriptObject(K1) { class = Kept; }; };");
   eval("Keep.delete();");
   // The ScriptGroup's onRemove sees a count of 1, so it runs before its member K1 is removed.
   EXPECT_EQ(log(), "added group:1 K1 ");
}

TEST_F(SimGroupTest, ShutdownDeletesEverythingTheRootOwns)
{
   eval("function Tracked::onRemove(%this) { $log = $log @ %this.getName() @ \" \"; }");
   eval("new ScriptObject(T1) { class = Tracked; }; new SimGroup(Box) { new ScriptObject(T2) { class = Tracked; }; };");
   Sim::shutdown();
   // The log shows shutdown removed T2, which sits inside Box, before T1, which is owned directly
   // by the root.
   EXPECT_EQ(log(), "T2 T1 ");
   EXPECT_EQ(Sim::lookupObject("T1"), nullptr);
   // Restarts the system, because TearDown shuts it down again.
   Sim::init();
}
