/*
 * Tests how a ScriptObject links its name, its class field and its superClass field into a
 * namespace chain above ScriptObject and SimObject, and how script calls resolve along that chain.
 * The fixture's chain helper walks the live parent links, so each check sees the linkage the
 * console actually built. The tests also cover the onAdd and onRemove callbacks, the refusal of a
 * link that would create a cycle, the rule that a class keeps its first parent, and the field list
 * that ScriptObject and ScriptGroup declare.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/consoleInternal.h"
#include "console/simFixture.h"
#include "support/consoleCapture.h"

namespace
{
class SimScriptObjectTest : public SimFixture
{
protected:
   /// Namespace names from the object's namespace up to the root.
   static std::string chain(const char* objectName)
   {
      std::string text;
      // Starts at the object's own namespace and follows parent links until a null parent, writing
      // "-" for an unnamed namespace.
      for (ConsoleNamespace* ns = Sim::lookupObject(objectName)->getNamespace(); ns; ns = ns->parent)
         text += std::string(text.empty() ? "" : " ") + (ns->name ? ns->name : "-");
      return text;
   }
};
} // namespace

TEST_F(SimScriptObjectTest, NameClassAndSuperClassBecomeNamespaces)
{
   eval("function SoSuper::fromSuper(%this) { return \"super\"; }"
        "function SoClass::fromClass(%this) { return \"class\"; }"
        "function SoObject::fromName(%this) { return \"name\"; }");
   eval("new ScriptObject(SoObject) { class = SoClass; superClass = SoSuper; };");
   // The order is object name, then class, then superClass, then the engine classes. That is why a
   // method defined on any of the three is found in the next check.
   EXPECT_EQ(chain("SoObject"), "SoObject SoClass SoSuper ScriptObject SimObject");
   EXPECT_EQ(eval("return SoObject.fromName() SPC SoObject.fromClass() SPC SoObject.fromSuper() SPC "
                  "SoObject.getClassName();"),
             "name class super ScriptObject");
}

TEST_F(SimScriptObjectTest, OnAddAndOnRemoveRunWithTheObjectId)
{
   eval("function SoLife::onAdd(%this) { $soLog = $soLog @ \"add:\" @ (%this == SoLived.getId()) @ \" \"; }"
        "function SoLife::onRemove(%this) { $soLog = $soLog @ \"remove:\" @ %this.getName(); }");
   Con::setVar("$soLog", "");
   eval("new ScriptObject(SoLived) { class = SoLife; }; SoLived.delete();");
   // "add:1" shows that the object is already registered under its name when onAdd runs. onRemove
   // can still read the name during deletion.
   EXPECT_STREQ(Con::getVar("$soLog"), "add:1 remove:SoLived");
}

TEST_F(SimScriptObjectTest, AClassNamingAnAncestorIsRefusedInsteadOfLooping)
{
   ConsoleCapture capture;
   // Linking SimObject under the object's namespace would make SimObject an ancestor of itself.
   // The link is refused with an error and the object is created anyway.
   eval("new ScriptObject(SoLooped) { class = SimObject; };");
   EXPECT_NE(capture.text().find("Error: cannot change namespace parent linkage for SimObject"), std::string::npos)
      << capture.text();
   // The refused class is left out, so the chain ends at SimObject rather than cycling back to it.
   EXPECT_EQ(chain("SoLooped"), "SoLooped ScriptObject SimObject");
   EXPECT_EQ(eval("return SoLooped.getId() > 0;"), "1");
   // A missing method returns the empty string instead of walking forever around a cycle.
   EXPECT_EQ(eval("return SoLooped.noSuchMethod();"), "");
}

TEST_F(SimScriptObjectTest, ClassesKeepTheirFirstParentLink)
{
   eval("new ScriptObject(SoFirst) { class = SoShared; superClass = SoBaseA; };");
   ConsoleCapture capture;
   eval("new ScriptObject(SoSecond) { class = SoShared; superClass = SoBaseB; };");
   EXPECT_NE(capture.text().find("Error: cannot change namespace parent linkage for SoShared from SoBaseA to "
                                 "SoBaseB."),
             std::string::npos)
      << capture.text();
   // SoShared still points to SoBaseA, so it is left out of this chain. The new superClass,
   // SoBaseB, is linked directly under the object's name.
   EXPECT_EQ(chain("SoSecond"), "SoSecond SoBaseB ScriptObject SimObject");
}

TEST_F(SimScriptObjectTest, FieldsAreDeclaredInTheClassesGroup)
{
   const AbstractClassRep& rep = ScriptObject::dynClassRep;
   // Four entries: the group's begin marker, class, superClass and the end marker. The group
   // markers carry the group's doc text.
   ASSERT_EQ(rep.fieldList.size(), 4u);
   EXPECT_STREQ(rep.fieldList[0].fieldName, "Classes_begingroup");
   EXPECT_STREQ(rep.fieldList[0].docText, "Script objects have the ability to inherit and have class information.");
   EXPECT_STREQ(rep.fieldList[1].fieldName, "class");
   EXPECT_STREQ(rep.fieldList[1].docText, "Class of object.");
   EXPECT_STREQ(rep.fieldList[2].fieldName, "superClass");
   EXPECT_STREQ(rep.fieldList[3].fieldName, "Classes_endgroup");
   // ScriptGroup declares the same four entries.
   EXPECT_EQ(ScriptGroup::dynClassRep.fieldList.size(), 4u);
}
