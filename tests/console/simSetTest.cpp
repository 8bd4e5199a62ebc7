/*
 * Tests SimSet membership as seen from both script and C++. This covers member order when members
 * are removed or reordered, the messages for bad script arguments, and the listObjects output
 * format. It also checks that deleting a member or the set cleans up the other side, that adding
 * and pushing do not make duplicates, and where nested creation and $instantGroup put new objects.
 * The fixture builds a named five-member set, and names() reads the set's current order so each
 * step can be compared as one string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/simFixture.h"
#include "support/consoleCapture.h"

namespace
{
class SimSetTest : public SimFixture
{
protected:
   /// A set named "Set" holding five registered objects named M1 to M5.
   SimSet* fiveMembers()
   {
      // Each object is created inside the set's body, which makes it a member in creation order.
      eval("new SimSet(Set) { new SimObject(M1); new SimObject(M2); new SimObject(M3); new SimObject(M4);"
           " new SimObject(M5); };");
      return Sim::lookupObject<SimSet>("Set");
   }

   static std::string names(const SimSet* set)
   {
      std::string text;
      // Unnamed members show as "-" so their place in the order still counts.
      for (SimObject* member : *set)
         text += std::string(text.empty() ? "" : " ") + (member->getName() ? member->getName() : "-");
      return text;
   }
};
} // namespace

TEST_F(SimSetTest, RemovalMovesTheLastMemberIntoTheGap)
{
   SimSet* set = fiveMembers();
   ASSERT_EQ(names(set), "M1 M2 M3 M4 M5");
   eval("Set.remove(M2);");
   // Removal does not shift members. The last member, M5, fills index 1, which M2 left empty.
   EXPECT_EQ(names(set), "M1 M5 M3 M4");
}

TEST_F(SimSetTest, ReorderingKeepsTheOrderOfTheOthers)
{
   SimSet* set = fiveMembers();
   // Moving a member to where it already is leaves the order unchanged.
   eval("Set.bringToFront(M1); Set.pushToBack(M5);");
   EXPECT_EQ(names(set), "M1 M2 M3 M4 M5");
   eval("Set.bringToFront(M4);");
   // bringToFront shifts the members ahead of M4 back by one and keeps their relative order.
   EXPECT_EQ(names(set), "M4 M1 M2 M3 M5");
   eval("Set.pushToBack(M1);");
   EXPECT_EQ(names(set), "M4 M2 M3 M5 M1");
   // M5 is placed just before M2. Starting from "M4 M2 M3 M5 M1", this gives "M4 M5 M2 M3 M1".
   EXPECT_TRUE(set->reorderMember(Sim::lookupObject("M5"), Sim::lookupObject("M2")));
   EXPECT_EQ(names(set), "M4 M5 M2 M3 M1");
   // The root group is not a member and the target is null, so the call is rejected.
   EXPECT_FALSE(set->reorderMember(Sim::getRootGroup(), nullptr));
   // A target that is not a member is rejected even when the moved object is a member.
   EXPECT_FALSE(set->reorderMember(Sim::lookupObject("M5"), Sim::getRootGroup()));
   EXPECT_TRUE(set->reorderMember(Sim::lookupObject("M5"), Sim::lookupObject("M5")));
}

TEST_F(SimSetTest, ScriptMethodsReportBadArguments)
{
   fiveMembers();
   ConsoleCapture capture;
   // Index 5 equals the count, so it is past the end, like -1. Each bad index prints one error
   // line.
   EXPECT_EQ(eval("return Set.getObject(5);"), "-1");
   EXPECT_EQ(eval("return Set.getObject(-1);"), "-1");
   EXPECT_EQ(eval("return Set.isMember(Nobody);"), "0");
   // M1 is already a member, so adding it again does not raise the count. The nonexistent Nobody
   // only produces a message.
   eval("Set.add(Nobody, M1); Set.remove(RootGroup);");
   // The add, remove and getObject messages start with the set's name, "Set". The isMember message
   // starts with the class name instead.
   EXPECT_EQ(capture.text(), "Set::getObject index out of range.\n"
                             "Set::getObject index out of range.\n"
                             "SimSet::isMember: Nobody is not an object.\n"
                             "Set::add: Object \"Nobody\" doesn't exist\n"
                             "Set::remove: Object \"RootGroup\" does not exist in set\n");
   // The failed calls changed nothing: there are still five members, and index 2 still holds M3.
   EXPECT_EQ(eval("return Set.getCount() SPC Set.isMember(M3) SPC (Set.getObject(2) == M3.getId());"), "5 1 1");
}

TEST_F(SimSetTest, ListObjectsShowsIdsNamesAndContainers)
{
   eval("new SimSet(Listed) { new SimObject(ListedNamedChild); new SimObject(); new SimGroup(ListedSub); };");
   SimSet* set = Sim::lookupObject<SimSet>("Listed");
   ConsoleCapture capture;
   eval("Listed.listObjects();");
   // Each line has three spaces, the id, then ,"name" for named members only, then a colon, the
   // class name and a space. Members that are groups end with "(g)".
   std::string expected = "   " + std::to_string(set->at(0)->getId()) + ",\"ListedNamedChild\": SimObject \n" + "   " +
                          std::to_string(set->at(1)->getId()) + ": SimObject \n" + "   " +
                          std::to_string(set->at(2)->getId()) + ",\"ListedSub\": SimGroup (g)\n";
   EXPECT_EQ(capture.text(), expected);
}

TEST_F(SimSetTest, DeletedMembersLeaveTheSetAndTheSetOwnsNothing)
{
   SimSet* set = fiveMembers();
   eval("M3.delete();");
   // Deleting M3 removes it the same way as remove: the last member, M4, moves into index 2.
   EXPECT_EQ(names(set), "M1 M2 M5 M4");
   eval("Set.delete();");
   // Deleting the set does not delete its members.
   EXPECT_EQ(eval("return isObject(M1) SPC isObject(Set);"), "1 0");
}

TEST_F(SimSetTest, MembershipEndsCleanlyWhicheverSideGoesFirst)
{
   // Adding twice makes one membership; removing it once ends it.
   eval("new SimSet(Twice); new SimObject(Item); Twice.add(Item, Item); Twice.remove(Item);");
   EXPECT_EQ(eval("return Twice.getCount();"), "0");
   // The set is deleted before the item, so the item must have been dropped from the set's watch
   // list without a dangling link.
   eval("Twice.add(Item); Twice.delete(); Item.delete();");
   eval("new SimSet(Pushed); new SimObject(Item2); Pushed.add(Item2);");
   // Pushing a member that is already in the set must not add a second membership. Otherwise
   // deleting the set and then the item would leave a stale entry.
   Sim::lookupObject<SimSet>("Pushed")->pushMember(Sim::lookupObject("Item2"));
   eval("Pushed.delete(); Item2.delete();");
   EXPECT_EQ(eval("return isObject(Item) SPC isObject(Item2);"), "0 0");
}

TEST_F(SimSetTest, PopAndPushWorkAtTheEnd)
{
   SimSet* set = fiveMembers();
   // Pushing an existing member moves it to the end instead of adding a duplicate.
   set->pushMember(Sim::lookupObject("M2"));
   EXPECT_EQ(names(set), "M1 M3 M4 M5 M2");
   // popMember drops the last member.
   set->popMember();
   EXPECT_EQ(names(set), "M1 M3 M4 M5");
   eval("M2.delete();"); // no longer watched by the set: nothing may reach it
   EXPECT_EQ(names(set), "M1 M3 M4 M5");
}

TEST_F(SimSetTest, ClearingAGroupLeavesItsMembersAliveWithoutOwner)
{
   eval("new SimGroup(Holder) { new SimObject(Kept); };");
   eval("Holder.clear();");
   // Clearing a group removes its members without deleting them. Kept then reports -1 as its
   // group.
   EXPECT_EQ(eval("return Holder.getCount() SPC isObject(Kept) SPC Kept.getGroup();"), "0 1 -1");
   eval("Kept.delete();");
}

TEST_F(SimSetTest, NestedCreationPlacesObjectsInGroupsOrInRootAndSet)
{
   // Objects created inside a SimGroup's body join that group. Objects inside a SimSet's body go
   // to the root group and also become members of the set.
   eval("new SimGroup(G) { new SimObject(InGroup); new SimSet(S) { new SimObject(InSet); }; };");
   EXPECT_EQ(eval("return (InGroup.getGroup() == G.getId()) SPC (InSet.getGroup() == RootGroup.getId()) SPC "
                  "S.isMember(InSet) SPC (S.getGroup() == G.getId());"),
             "1 1 1 1");
   // A top-level new object goes into the group named by $instantGroup. The variable is cleared at
   // once so that later evals are not placed into G.
   Con::setVar("$instantGroup", "G");
   eval("new SimObject(Instant);");
   Con::setVar("$instantGroup", "");
   EXPECT_EQ(eval("return Instant.getGroup() == G.getId();"), "1");
}
