/*
 * Checks the base object system: the root group and named containers made at start, how ids are
 * handed out, name and path lookup, and dynamic fields. It also covers tab completion, copying
 * from a parent, refused registration, watchers and SimObjectPtr on deletion, and freeing an
 * object directly. Its save tests cover the marker block, set nesting, selected-only saving,
 * relative filenames, folder creation and refused targets, and it ends with dump and the identity
 * console methods. make registers an object and gives it to the root group, so shutdown deletes
 * it. Saves go into a per-test folder under the working folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/dynamicFieldTable.h"
#include "console/simFixture.h"
#include "support/consoleCapture.h"

namespace
{
// Holds one filename field, so the save tests can see how file paths are rewritten.
class SimTestFileHolder : public SimObject
{
   DECLARE_CONOBJECT(SimTestFileHolder, SimObject);

   static void declareFields()
   {
      Parent::declareFields();
      declareField("file", TypeFilename, Offset(file, SimTestFileHolder));
   }

   InternedString file = nullptr;
};
IMPLEMENT_CONOBJECT(SimTestFileHolder);

class SimTestRefuser : public SimObject
{
   DECLARE_CONOBJECT(SimTestRefuser, SimObject);
   // Returning false from onAdd makes registration fail.
   bool onAdd() override { return false; }
};
IMPLEMENT_CONOBJECT(SimTestRefuser);

class SimTestWatcher : public SimObject
{
   DECLARE_CONOBJECT(SimTestWatcher, SimObject);
   // Records the last watched object reported deleted, so a test can compare it with the object it
   // deleted.
   void onWatchedDeleted(SimObject* object) override { lastDeleted = object; }
   SimObject* lastDeleted = nullptr;
};
IMPLEMENT_CONOBJECT(SimTestWatcher);

std::string readFile(const std::filesystem::path& path)
{
   // Reads in binary so the \r\n line endings written by save reach the comparisons unchanged.
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
   std::ofstream out(path, std::ios::binary);
   out << text;
}

class SimObjectTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // Inside the working folder: saving elsewhere is refused.
      mFolder = "simObjectTest-" + std::to_string(reinterpret_cast<uintptr_t>(this));
      std::filesystem::create_directories(mFolder);
   }
   void TearDown() override
   {
      // Shuts down the system before the folder goes, so nothing is still using the files.
      SimFixture::TearDown();
      std::filesystem::remove_all(mFolder);
   }

   /// A registered object owned by the root group.
   template <class T = SimObject>
   T* make(const char* name = nullptr)
   {
      T* object = new T;
      EXPECT_TRUE(object->registerSelf(name));
      // Root ownership makes shutdown delete the object, so tests need not free what make returns.
      Sim::getRootGroup()->addMember(object);
      return object;
   }

   std::string path(const char* name) const { return (mFolder / name).string(); }

   std::filesystem::path mFolder;
};
} // namespace

TEST_F(SimObjectTest, StartsWithTheRootGroupAndNamedContainers)
{
   SimGroup* root = Sim::getRootGroup();
   ASSERT_NE(root, nullptr);
   // The root group takes the largest 32-bit id, 4294967295.
   EXPECT_EQ(root->getId(), 4294967295u);
   EXPECT_EQ(Sim::lookupObject("RootGroup"), root);
   const char* expected[][2] = {
      {"ActiveActionMapSet", "SimSet"}, {"GhostAlwaysSet", "SimSet"},     {"LightSet", "SimSet"},
      {"WayPointSet", "SimSet"},        {"fxReplicatorSet", "SimSet"},    {"fxFoliageSet", "SimSet"},
      {"ActionMapGroup", "SimGroup"},   {"ClientGroup", "SimGroup"},      {"GuiGroup", "SimGroup"},
      {"GuiDataGroup", "SimGroup"},     {"TCPGroup", "SimGroup"},         {"ClientConnectionGroup", "SimGroup"},
      {"DataBlockGroup", "SimDataBlockGroup"}};
   ASSERT_EQ(root->size(), std::size(expected));
   for (size_t i = 0; i < root->size(); ++i)
   {
      EXPECT_STREQ(root->at(i)->getName(), expected[i][0]);
      EXPECT_STREQ(root->at(i)->getClassName(), expected[i][1]);
      // The containers are made in this order and take ids counting up from kFirstObjectId by
      // position.
      EXPECT_EQ(root->at(i)->getId(), Sim::kFirstObjectId + i);
   }
   EXPECT_EQ(Sim::getGuiGroup(), Sim::lookupObject("GuiGroup"));
}

TEST_F(SimObjectTest, IdsCountUpAndAreNeverReused)
{
   SimObject* first = make();
   uint32_t firstId = first->getId();
   first->deleteSelf();
   EXPECT_EQ(Sim::lookupObjectById(firstId), nullptr);
   SimObject* second = make();
   // The deleted object's id is not handed out again; the next object gets firstId + 1.
   EXPECT_EQ(second->getId(), firstId + 1);

   second->setObjectId(90000);
   EXPECT_EQ(Sim::lookupObjectById(90000), second);
   // setObjectId moves the object in the id table, so the old id no longer finds it.
   EXPECT_EQ(Sim::lookupObjectById(firstId + 1), nullptr);
}

TEST_F(SimObjectTest, NewestOfADuplicateNameWins)
{
   ConsoleCapture capture;
   SimObject* older = make("Twin");
   SimObject* newer = make("Twin");
   EXPECT_EQ(capture.lines()[0].text, "Creating named object Twin with id 0");
   // Name lookup ignores case, and the newer of two objects with the same name wins.
   EXPECT_EQ(call({"nameToID", "TWIN"}), std::to_string(newer->getId()));
   newer->deleteSelf();
   EXPECT_EQ(call({"nameToID", "twin"}), std::to_string(older->getId()));
   older->assignName("");
   // Assigning an empty name removes the name, so the lookup gives -1 and getName gives null.
   EXPECT_EQ(call({"nameToID", "Twin"}), "-1");
   EXPECT_EQ(older->getName(), nullptr);
}

TEST_F(SimObjectTest, LookupByIdNameAndPath)
{
   auto* child = new SimGroup;
   ASSERT_TRUE(child->registerSelf("Child"));
   Sim::getGuiGroup()->addMember(child);
   SimObject* grandchild = new SimObject;
   ASSERT_TRUE(grandchild->registerSelf("Grand"));
   child->addMember(grandchild);
   std::string id = std::to_string(child->getId());
   std::string guiId = std::to_string(Sim::getGuiGroup()->getId());

   struct Case
   {
      std::string text;
      SimObject* expected;
   } cases[] = {
      {"Child", child},
      {id, child},
      {id + "xyz", child},
      {guiId + "/Child", child},
      {"GuiGroup/Child/Grand", grandchild},
      {"/GuiGroup/Child/Grand", grandchild},
      {"/guigroup/child", child},
      {"Child/Missing", nullptr},
      {"NeverInternedName", nullptr},
      {"0", nullptr},
      {"", nullptr},
      {"/", nullptr},
   };
   // Leading digits are read as an id even with text after them ("id" + "xyz"). A path may start
   // with /, mix ids and names and ignore case, while "0", "" and "/" find nothing.
   for (const Case& c : cases)
      EXPECT_EQ(Sim::lookupObject(c.text.c_str()), c.expected) << c.text;

   EXPECT_EQ(call({"isObject", "0"}), "0");
   EXPECT_EQ(call({"isObject", ""}), "0");
   EXPECT_EQ(call({"isObject", "Grand"}), "1");
   // A dotted name read as a variable only reads a field, and Child has no field called getCount,
   // so the result is empty.
   EXPECT_STREQ(Con::getVar("Child.getCount"), ""); // a path read only reads fields
}

TEST_F(SimObjectTest, DynamicFieldsNeedTheirFlagAndEmptyTextRemovesThem)
{
   SimObject* object = make("Holder");
   object->setFieldText(intern("color"), nullptr, "red");
   // The index is joined to the name, so slot with index "3" is stored and read as slot3.
   object->setFieldText(intern("slot"), "3", "x");
   EXPECT_STREQ(object->getFieldText(intern("color")), "red");
   EXPECT_STREQ(object->getFieldText(intern("slot3")), "x");
   EXPECT_STREQ(object->getFieldText(intern("slot"), "3"), "x");
   EXPECT_STREQ(Con::getVar("Holder.color"), "red");

   object->setFieldText(intern("color"), nullptr, "");
   EXPECT_STREQ(object->getFieldText(intern("color")), "");
   // Setting empty text removed color rather than storing "", so only slot3 is left.
   EXPECT_EQ(object->getDynamicFields()->size(), 1u);

   object->clearFlags(SimObject::FlagDynamicFieldsOpen);
   // With the flag cleared, the set is ignored and reads return "". Reopening shows that blue was
   // never stored.
   object->setFieldText(intern("color"), nullptr, "blue");
   EXPECT_STREQ(object->getFieldText(intern("slot3")), "");
   object->setFlags(SimObject::FlagDynamicFieldsOpen);
   EXPECT_STREQ(object->getFieldText(intern("color")), "");

   object->setFieldText(intern("locked"), nullptr, "true");
   // The field named locked sets the object's locked state and leaves hidden alone.
   EXPECT_TRUE(object->isLocked());
   EXPECT_FALSE(object->isHidden());
}

TEST_F(SimObjectTest, TabCompletionOffersFieldsAndMethods)
{
   SimObject* object = make("Completer");
   object->setFieldText(intern("colour"), nullptr, "red");
   char buffer[64] = "echo(Completer.col";
   // Text after "Completer." is completed from the object's dynamic fields, and the returned
   // cursor sits at the new end.
   size_t cursor = Con::completeInput(buffer, std::strlen(buffer), sizeof(buffer), true);
   EXPECT_STREQ(buffer, "echo(Completer.colour");
   EXPECT_EQ(cursor, std::strlen(buffer));
   std::strcpy(buffer, "Completer.getCl");
   // Console methods are offered as well as fields.
   Con::completeInput(buffer, std::strlen(buffer), sizeof(buffer), true);
   EXPECT_STREQ(buffer, "Completer.getClassName");
}

TEST_F(SimObjectTest, CreationFromAParentCopiesItsFields)
{
   eval("new ScriptObject(Source) { class = \"Thing\"; a = 1; };");
   eval("new ScriptObject(Copy : Source) { b = 2; };");
   // Copy takes Source's class and fields as well as its own b, while Source is left unchanged.
   EXPECT_EQ(eval("return Copy.class SPC Copy.a SPC Copy.b;"), "Thing 1 2");
   EXPECT_EQ(eval("return Source.b;"), "");
}

TEST_F(SimObjectTest, RefusedRegistrationLeavesNoTrace)
{
   auto* object = new SimTestRefuser;
   EXPECT_FALSE(object->registerSelf("Refused"));
   EXPECT_FALSE(object->isProperlyAdded());
   EXPECT_FALSE(object->isRegistered());
   EXPECT_EQ(Sim::lookupObject("Refused"), nullptr);
   EXPECT_EQ(Sim::lookupObjectById(object->getId()), nullptr);
   // Registration failed, so nothing owns the object and the test deletes it directly.
   delete object;

   ConsoleCapture capture;
   // In script, a refused object gives 0 and an error naming the object and its class.
   EXPECT_EQ(eval("return new SimTestRefuser(Again);"), "0");
   EXPECT_NE(capture.text().find("Register object failed for object Again of class SimTestRefuser."), std::string::npos);
}

TEST_F(SimObjectTest, SimTestWatchersAndPointersHearOfDeletion)
{
   auto* watcher = make<SimTestWatcher>();
   SimObject* watched = make();
   SimObjectPtr<SimObject> pointer = watched;
   SimObject::watchObject(watcher, watched);
   watched->deleteSelf();
   EXPECT_EQ(watcher->lastDeleted, watched);
   // Deletion tells the watcher and clears the SimObjectPtr.
   EXPECT_EQ(pointer.get(), nullptr);

   // A watcher that goes first leaves nothing behind in the watched object.
   SimObject* other = make();
   SimObject::watchObject(watcher, other);
   watcher->deleteSelf();
   // other must not report to the watcher already deleted above; this line checks that the watch
   // ended with the watcher.
   other->deleteSelf();
}

TEST_F(SimObjectTest, AnObjectFreedWithoutUnregistrationLeavesEveryTableAndHolder)
{
   auto* watcher = make<SimTestWatcher>();
   SimObject* freed = make("FreedDirectly");
   auto* set = make<SimSet>();
   set->addMember(freed);
   SimObjectPtr<SimObject> pointer = freed;
   SimObject::watchObject(watcher, freed);
   const uint32_t id = freed->getId();
   const std::string event = eval(("return " + std::to_string(id) + ".schedule(1000, dump);").c_str());
   ASSERT_TRUE(Sim::isEventQueued(static_cast<uint32_t>(std::stoi(event))));

   // A plain delete, without deleteSelf, still removes the object from the id and name tables, its
   // pointer, its watcher, both holders and the event queue.
   delete freed;
   EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
   EXPECT_EQ(Sim::lookupObject("FreedDirectly"), nullptr);
   EXPECT_EQ(pointer.get(), nullptr);
   EXPECT_EQ(watcher->lastDeleted, freed);
   EXPECT_FALSE(Sim::getRootGroup()->isMember(freed));
   EXPECT_EQ(set->size(), 0u);
   EXPECT_FALSE(Sim::isEventQueued(static_cast<uint32_t>(std::stoi(event))));
}

TEST_F(SimObjectTest, SaveWritesTheObjectBetweenMarkers)
{
   eval("new ScriptObject(Saved) { class = \"Thing\"; note = \"say \\\"hi\\\"\"; };");
   std::string file = path("saved.cs");
   EXPECT_EQ(eval(("return Saved.save(\"" + file + "\");").c_str()), "1");
   // Output is wrapped in the marker lines with \r\n endings. The member field class is indented
   // three spaces and the dynamic field note six, with its quotes escaped.
   EXPECT_EQ(readFile(file), "//--- OBJECT WRITE BEGIN ---\r\n"
                             "new ScriptObject(Saved) {\r\n"
                             "   class = \"Thing\";\r\n"
                             "      note = \"say \\\"hi\\\"\";\r\n"
                             "};\r\n"
                             "//--- OBJECT WRITE END ---\r\n");
   // Saving leaves $DocRoot and $ModRoot empty.
   EXPECT_STREQ(Con::getVar("$DocRoot"), "");
   EXPECT_STREQ(Con::getVar("$ModRoot"), "");

   // A second save replaces only what lies between the markers.
   writeFile(file, "first\n//--- OBJECT WRITE BEGIN ---\nold object\n//--- OBJECT WRITE END ---\nlast\r\n");
   // Empty text removes note, so the second save writes only class.
   eval("Saved.note = \"\";");
   EXPECT_EQ(eval(("return Saved.save(\"" + file + "\");").c_str()), "1");
   // Only the text between the markers is replaced; the lines outside them are kept, and "first\n"
   // comes back as "first\r\n".
   EXPECT_EQ(readFile(file), "first\r\n"
                             "//--- OBJECT WRITE BEGIN ---\r\n"
                             "new ScriptObject(Saved) {\r\n"
                             "   class = \"Thing\";\r\n"
                             "};\r\n"
                             "//--- OBJECT WRITE END ---\r\n"
                             "last\r\n");
}

TEST_F(SimObjectTest, SaveOfASetNestsItsMembersAndCanWriteOnlySelectedOnes)
{
   eval("new SimSet(Outer) { new SimObject(InnerA); new SimGroup(InnerB) { new SimObject(Deep); }; };");
   std::string file = path("set.cs");
   // With false, every member is written, nested and indented three more spaces per level, with a
   // blank line before the first member.
   ASSERT_TRUE(Sim::lookupObject("Outer")->save(file.c_str(), false));
   EXPECT_EQ(readFile(file), "//--- OBJECT WRITE BEGIN ---\r\n"
                             "new SimSet(Outer) {\r\n"
                             "\r\n"
                             "   new SimObject(InnerA) {\r\n"
                             "   };\r\n"
                             "   new SimGroup(InnerB) {\r\n"
                             "\r\n"
                             "      new SimObject(Deep) {\r\n"
                             "      };\r\n"
                             "   };\r\n"
                             "};\r\n"
                             "//--- OBJECT WRITE END ---\r\n");

   Sim::lookupObject("Deep")->setSelected(true);
   // With true, only the selected Deep is written, at top level and without its owners.
   ASSERT_TRUE(Sim::lookupObject("Outer")->save(file.c_str(), true));
   EXPECT_EQ(readFile(file), "//--- OBJECT WRITE BEGIN ---\r\n"
                             "new SimObject(Deep) {\r\n"
                             "};\r\n"
                             "//--- OBJECT WRITE END ---\r\n");
}

TEST_F(SimObjectTest, SavedFilenamesAreRelativeToTheFileOrItsMod)
{
   auto* holder = make<SimTestFileHolder>("Files");
   std::string root = mFolder.string();
   std::string file = root + "/data/out.cs";
   struct Case
   {
      std::string value;
      std::string written;
   } cases[] = {
      {root + "/data/img.png", "./img.png"},
      {root + "/DATA/sub/img.png", "./sub/img.png"},
      {root + "/other/x.png", "~/other/x.png"},
      {"elsewhere/x.png", "elsewhere/x.png"},
   };
   for (const Case& c : cases)
   {
      holder->file = intern(c.value);
      ASSERT_TRUE(holder->save(file.c_str(), false));
      std::string text = readFile(file);
      EXPECT_NE(text.find("   file = \"" + c.written + "\";\r\n"), std::string::npos) << text;
   }
}

TEST_F(SimObjectTest, SaveMakesMissingFoldersAndFailsWithoutLeavingFilesBehind)
{
   SimObject* object = make("Unsaved");
   std::string nested = path("new/folder/file.cs");
   // Missing folders on the way to the file are created.
   EXPECT_TRUE(object->save(nested.c_str(), false));
   EXPECT_TRUE(std::filesystem::is_regular_file(nested));

   // The target is a folder: the write cannot replace it.
   std::string folder = path("taken");
   std::filesystem::create_directories(folder);
   EXPECT_FALSE(object->save(folder.c_str(), false));
   EXPECT_TRUE(std::filesystem::is_directory(folder));
   // The failed save leaves the folder in place and no .tmp file beside it.
   EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));

   // Outside the game folder nothing is written.
   ConsoleCapture capture;
   EXPECT_FALSE(object->save("../simObjectTest-outside.cs", false));
   EXPECT_FALSE(std::filesystem::exists("../simObjectTest-outside.cs"));
   // A path outside the game and data folders is refused before any file is written, and an error
   // is logged.
   EXPECT_NE(capture.text().find("is outside the game and data folders"), std::string::npos) << capture.text();
}

TEST_F(SimObjectTest, DumpListsFieldsSortedAndMethods)
{
   eval("new ScriptObject(Dumped) { class = \"DumpClass\"; zeta = \"z\"; Alpha = \"a\\n\"; };");
   eval("function DumpClass::custom(%this) {}");
   ConsoleCapture capture;
   eval("Dumped.dump();");
   std::string text = capture.text();
   EXPECT_EQ(text.find("Member Fields:\n"
                       "  class = \"DumpClass\"\n"
                       "Tagged Fields:\n"
                       "  Alpha = \"a\\n\"\n"
                       "  zeta = \"z\"\n"
                       "Methods:\n"),
             0u)
      << text;
   EXPECT_NE(text.find("  custom() - \n"), std::string::npos);
   EXPECT_NE(text.find("  getId() - \n"), std::string::npos);
   // The script method custom is listed before the engine method getId.
   EXPECT_LT(text.find("  custom()"), text.find("  getId()"));
}

TEST_F(SimObjectTest, ConsoleMethodsReportIdentity)
{
   eval("new SimGroup(Owner) { new ScriptObject(Member); };");
   EXPECT_EQ(eval("return Member.getName() SPC Member.getClassName() SPC (Member.getGroup() == Owner.getId());"),
             "Member ScriptObject 1");
   // Owner sits in the root group, whose id 4294967295 reads back as -1 here.
   EXPECT_EQ(eval("return Owner.getGroup() SPC Owner.getType();"), "-1 0");
   eval("Member.setName(Renamed);");
   // setName moves the object to the new name; the old name no longer finds it.
   EXPECT_EQ(eval("return isObject(Member) SPC isObject(Renamed);"), "0 1");
   eval("Renamed.delete();");
   // Deleting the renamed member also removes it from Owner.
   EXPECT_EQ(eval("return Owner.getCount();"), "0");
}
