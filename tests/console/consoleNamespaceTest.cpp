/*
 * Covers console command namespaces. Statically declared functions register themselves, and
 * argument counts are checked before a callback runs. Non-string results are formatted as text.
 * Packages overlay the base definitions only while active. Parent links resolve to the nearest
 * definition, refuse a second parent or a loop, and list entries in order. Global state such as
 * registered namespaces and the package stack persists between tests, so each test uses unique
 * names and deactivates its packages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "support/consoleCapture.h"

namespace
{
const char* baseVersion(SimObject*, int, const char**) { return "base"; }
const char* packageVersion(SimObject*, int, const char**) { return "package"; }
const char* otherVersion(SimObject*, int, const char**) { return "other"; }
int32_t countArgs(SimObject*, int argc, const char**) { return argc; }
bool yes(SimObject*, int, const char**) { return true; }
double half(SimObject*, int, const char**) { return 0.5; }
} // namespace

// ConsoleFunction registers testRegisteredEcho with min and max argument counts of 2, counting the
// function name itself.
ConsoleFunction(testRegisteredEcho, const char*, 2, 2, "(text)")
{
   return argv[1];
}

TEST(ConsoleCommands, StaticRecordsAreRegisteredAndCallable)
{
   EXPECT_TRUE(Con::functionExists("testRegisteredEcho"));
   // Calling it in upper case still resolves, since function names match without regard to case.
   EXPECT_STREQ(Con::call({"TESTREGISTEREDECHO", "hi"}), "hi");
}

TEST(ConsoleCommands, ArgumentCountsAreCheckedBeforeTheCall)
{
   ConsoleNamespace* ns = ConsoleNamespace::find(intern("ArgCheckNS"));
   // The counts include the command name, so "limited" takes one or two real arguments.
   ns->addCommand(intern("limited"), countArgs, "limited(a [, b])", 2, 3);
   NamespaceEntry* entry = ns->lookup(intern("limited"));
   ASSERT_NE(entry, nullptr);

   ConsoleCapture capture;
   const char* four[] = {"limited", "a", "b", "c"};
   // Four values exceed the maximum of three, so the callback is skipped, "" is returned, and an
   // error line and the usage line are printed.
   EXPECT_STREQ(entry->execute(4, four, &gEvalState), "");
   ASSERT_EQ(capture.lines().size(), 2u);
   EXPECT_EQ(capture.lines()[0].text, "ArgCheckNS::limited - wrong number of arguments.");
   EXPECT_EQ(capture.lines()[1].text, "usage: limited(a [, b])");
   // With three values the callback runs and countArgs returns argc, which is formatted as "3".
   EXPECT_STREQ(entry->execute(3, four, &gEvalState), "3");
}

TEST(ConsoleCommands, ResultKindsFormat)
{
   ConsoleNamespace* ns = ConsoleNamespace::find(intern("ResultNS"));
   ns->addCommand(intern("b"), yes, "", 0, 0);
   ns->addCommand(intern("f"), half, "", 0, 0);
   const char* argv[] = {"x"};
   // A true bool result is formatted as "1", and a double result uses its shortest text, "0.5".
   EXPECT_STREQ(ns->lookup(intern("b"))->execute(1, argv, &gEvalState), "1");
   EXPECT_STREQ(ns->lookup(intern("f"))->execute(1, argv, &gEvalState), "0.5");
}

TEST(ConsoleCommands, UnknownCommandWarns)
{
   ConsoleCapture capture;
   EXPECT_STREQ(Con::call({"noSuchFunctionAnywhere"}), "");
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].text, "noSuchFunctionAnywhere: Unknown command.");
}

TEST(ConsolePackages, PackageDefinitionsOverlayTheBaseWhileActive)
{
   InternedString fn = intern("pkgTestFn");
   InternedString pkg = intern("PkgTestP");
   ConsoleNamespace::global()->addCommand(fn, baseVersion, "", 0, 0);
   // find with a null name and a package gives that package's version of the global namespace.
   ConsoleNamespace::find(nullptr, pkg)->addCommand(fn, packageVersion, "", 0, 0);
   EXPECT_TRUE(ConsoleNamespace::isPackage(pkg));
   EXPECT_FALSE(ConsoleNamespace::isPackage(intern("NotAPackage")));

   EXPECT_STREQ(Con::call({"pkgTestFn"}), "base");
   ConsoleNamespace::activatePackage(pkg);
   EXPECT_STREQ(Con::call({"pkgTestFn"}), "package");
   // The base version stays reachable through the parent link.
   EXPECT_EQ(ConsoleNamespace::global()->parent->lookup(fn)->cb.stringCallbackFunc, &baseVersion);
   ConsoleNamespace::deactivatePackage(pkg);
   EXPECT_STREQ(Con::call({"pkgTestFn"}), "base");
}

TEST(ConsolePackages, DeactivatingAnEarlierPackageDeactivatesLaterOnes)
{
   InternedString a = intern("PkgOrderA");
   InternedString b = intern("PkgOrderB");
   InternedString fn = intern("pkgOrderFn");
   ConsoleNamespace::global()->addCommand(fn, baseVersion, "", 0, 0);
   ConsoleNamespace::find(nullptr, a)->addCommand(fn, packageVersion, "", 0, 0);
   ConsoleNamespace::find(nullptr, b)->addCommand(fn, otherVersion, "", 0, 0);
   ConsoleNamespace::activatePackage(a);
   ConsoleNamespace::activatePackage(b);
   EXPECT_STREQ(Con::call({"pkgOrderFn"}), "other");
   // Packages form a stack, so deactivating PkgOrderA also removes PkgOrderB, which was activated
   // after it.
   ConsoleNamespace::deactivatePackage(a);
   EXPECT_TRUE(ConsoleNamespace::activePackages().empty());
   EXPECT_STREQ(Con::call({"pkgOrderFn"}), "base");

   // Suspend and resume restore the same stack.
   ConsoleNamespace::activatePackage(a);
   ConsoleNamespace::activatePackage(b);
   // Suspending removes the whole stack for the moment, and resuming reapplies it in the same
   // order.
   ConsoleNamespace::suspendPackages();
   EXPECT_STREQ(Con::call({"pkgOrderFn"}), "base");
   ConsoleNamespace::resumePackages();
   EXPECT_STREQ(Con::call({"pkgOrderFn"}), "other");
   // Deactivating the bottom package clears the stack, so no packages stay active for later tests.
   ConsoleNamespace::deactivatePackage(a);
}

TEST(ConsoleNamespaces, ParentLinksAndTheNearestDefinition)
{
   ConsoleNamespace* parent = ConsoleNamespace::find(intern("LinkParent"));
   ConsoleNamespace* child = ConsoleNamespace::find(intern("LinkChild"));
   ConsoleNamespace* other = ConsoleNamespace::find(intern("LinkOther"));
   parent->addCommand(intern("shared"), baseVersion, "", 0, 0);
   parent->addCommand(intern("onlyParent"), baseVersion, "", 0, 0);
   child->addCommand(intern("shared"), otherVersion, "", 0, 0);

   EXPECT_TRUE(child->linkToParent(parent));
   // Linking to the parent it already has succeeds again, so repeating a link is harmless.
   EXPECT_TRUE(child->linkToParent(parent));
   ConsoleCapture capture;
   // Changing an existing parent is refused with an error, and the original link is kept.
   EXPECT_FALSE(child->linkToParent(other));
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].text,
             "Error: cannot change namespace parent linkage for LinkChild from LinkParent to LinkOther.");
   EXPECT_EQ(child->parent, parent);

   // A link that would close a loop is refused.
   capture.clear();
   // LinkParent would have its own child as parent, so the link is refused and LinkParent stays
   // without a parent.
   EXPECT_FALSE(parent->linkToParent(child));
   EXPECT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(parent->parent, nullptr);

   const char* argv[] = {"shared"};
   // The child's own definition of "shared" hides the parent's, while names only the parent
   // defines are still found through it.
   EXPECT_STREQ(child->lookup(intern("shared"))->execute(1, argv, &gEvalState), "other");
   EXPECT_NE(child->lookup(intern("onlyParent")), nullptr);
   EXPECT_EQ(child->lookup(intern("missingEverywhere")), nullptr);

   auto list = child->entryList();
   // entryList is sorted by function name without regard to case.
   for (size_t i = 1; i < list.size(); ++i)
      EXPECT_LE(strcasecmp(list[i - 1]->functionName, list[i]->functionName), 0);
}

TEST(ConsoleNamespaces, GroupMarkersAreNumberedAndReuseTheLastUsage)
{
   ConsoleNamespace* ns = ConsoleNamespace::find(intern("MarkerNS"));
   ns->addGroupMarker("Things", "About things");
   ns->addGroupMarker("More", nullptr);
   // entries points to the newest entry, which here is the "More" marker.
   NamespaceEntry* last = ns->entries;
   EXPECT_EQ(last->kind, NamespaceEntry::GroupMarker);
   // A marker given a null usage reuses the usage text of the previous marker.
   EXPECT_STREQ(last->usage, "About things");
   // The argument counts -1 and -2 mark a group marker, not a callable command.
   EXPECT_EQ(last->minArgs, -1);
   EXPECT_EQ(last->maxArgs, -2);
   // Marker names get the group name, an underscore and a number, so markers for the same group
   // stay distinct.
   EXPECT_EQ(std::strncmp(last->functionName, "More_", 5), 0);
}
