/*
 * Exercises script-callable console commands by calling them directly or through Con::call and a
 * SimFixture, with console output captured for checking. The string commands are expected to
 * return pointers into their own argument whenever the result reaches the argument's end. The
 * other tests cover call, trace, deleteVariables, export, gotoWebPage and packages. They also
 * cover the documentation dumps of namespaces and engine classes, and the addMaterialMapping
 * property parser. Several tests register namespaces, variables or objects that persist, so each
 * uses its own names and removes the globals it adds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleStringFunctions.h"
#include "console/materialPropertyMap.h"
#include "console/simFixture.h"
#include "console/simManager.h"
#include "core/resTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
/// Runs a global command directly, the way the interpreter does, so that the
/// result pointer can be compared with the argument's storage.
const char* run(const std::vector<std::string>& args)
{
   std::vector<const char*> argv;
   for (const std::string& a : args)
      argv.push_back(a.c_str());
   // The lookup goes through the global namespace only. If nothing is found, a failed expectation
   // is recorded and an empty string is returned instead of calling through a null entry.
   NamespaceEntry* entry = ConsoleNamespace::global()->lookup(intern(args[0]));
   EXPECT_NE(entry, nullptr) << args[0];
   return entry ? entry->execute(static_cast<int>(argv.size()), argv.data(), &gEvalState) : "";
}

std::string dump(const char* function)
{
   // Output is captured only while the capture object lives, so only the dump's text is returned.
   ConsoleCapture capture;
   Con::call({function});
   return capture.text();
}

// One command per return type, so the class dump can show how each kind is written: int, string,
// void, bool and float.
int32_t intCommand(SimObject*, int, const char**) { return 0; }
const char* textCommand(SimObject*, int, const char**) { return ""; }
void voidCommand(SimObject*, int, const char**) {}
bool boolCommand(SimObject*, int, const char**) { return false; }
double floatCommand(SimObject*, int, const char**) { return 0.0; }

class DumpDocObject : public SimObject
{
   DECLARE_CONOBJECT(DumpDocObject, SimObject);

   // Declaration order sets the dump order. The two fields sit inside the "Looks" group, and the
   // retired field comes after the group closes.
   static void declareFields()
   {
      beginFieldGroup("Looks", "How it looks.");
      declareField("tint", TypeColorI, Offset(tint, DumpDocObject), "The colour.");
      // Declared without a doc string, so its dump comment is empty.
      declareField("count", TypeS32, Offset(count, DumpDocObject));
      endFieldGroup("Looks");
      declareRetiredField("oldSetting");
   }

   uint8_t tint[4] = {};
   int32_t count = 0;
};
IMPLEMENT_CONOBJECT(DumpDocObject);

// Provides SimFixture's eval and call helpers to the tests that need script or object support.
class ConsoleFunctionsTest : public SimFixture
{
};
} // namespace

TEST(ConsoleFunctions, ResultsRunningToTheArgumentsEndAreItsOwnStorage)
{
   struct Case
   {
      std::vector<std::string> args;
      size_t offset;
   };
   // Each offset is where in args[1] the result must begin. For example, ltrim of "  x" must
   // return the argument's own pointer plus 2, and stripTrailingSpaces of "abc" must return the
   // argument itself.
   const std::vector<Case> cases = {
      {{"ltrim", "  x"}, 2},
      {{"trim", "\t x"}, 2},
      {{"strchr", "a/b", "/"}, 1},
      {{"detag", "\x01" "12 Hi"}, 4},
      {{"getTag", "\x01" "12"}, 1},
      {{"restWords", "a b c"}, 2},
      {{"getSubStr", "hello", "2", "3"}, 2},
      {{"stripTrailingSpaces", "abc"}, 0},
      {{"strreplace", "abc", "x", "y"}, 0},
      {{"getWord", "a b c", "2"}, 4},
      {{"getWords", "a b c", "1"}, 2},
      {{"removeWord", "a b c", "0"}, 2},
      {{"setWord", "a b c", "-1", "x"}, 0},
      {{"getField", "a\tb c", "1"}, 2},
      {{"NextToken", "a b", "tailToken", " "}, 2},
      {{"fileName", "d/f.txt"}, 2},
      {{"fileExt", "d/f.txt"}, 3},
   };
   // EXPECT_EQ on two const char* values compares addresses, so a copied result with equal text
   // still fails.
   for (const Case& c : cases)
      EXPECT_EQ(run(c.args), c.args[1].c_str() + c.offset) << c.args[0];
}

TEST(ConsoleFunctions, UnitAssemblyMatchesTheScriptResults)
{
   using namespace StringUnits;
   // Setting unit 4 of a two-word string adds empty units 2 and 3, giving three separators before
   // "x". Fields pad with tabs in the same way.
   EXPECT_EQ(setUnit("a b", 4, "x", kWordDelimiters).toString(), "a b   x");
   EXPECT_EQ(setUnit("a", 2, "x", kFieldDelimiters).toString(), "a\t\tx");
   EXPECT_EQ(removeUnit("a\nb\nc", 2, kRecordDelimiters).toString(), "a\nb");
   // Asking for more units than exist returns the string through its end, trailing delimiter
   // included, while the count ignores that trailing delimiter.
   EXPECT_EQ(getUnits("a b ", 0, 5, kWordDelimiters), "a b ");
   EXPECT_EQ(getUnitCount("a b ", kWordDelimiters), 2u);
}

TEST(ConsoleFunctions, CallRunsTheNamedFunctionWithTheRestOfTheArguments)
{
   // The first argument after "call" names the function and the rest are its arguments, so strlen
   // gets "abcd".
   EXPECT_STREQ(Con::call({"call", "strlen", "abcd"}), "4");
   ConsoleCapture capture;
   EXPECT_STREQ(Con::call({"call", "noSuchFunctionAnywhere", "x"}), "");
   EXPECT_NE(capture.text().find("noSuchFunctionAnywhere: Unknown command."), std::string::npos);
}

TEST(ConsoleFunctions, TraceSwitchReportsItsState)
{
   ConsoleCapture capture;
   // "true" and "0" are both accepted as switch values, and each change prints one state line.
   Con::call({"trace", "true"});
   EXPECT_TRUE(gEvalState.tracing);
   Con::call({"trace", "0"});
   EXPECT_FALSE(gEvalState.tracing);
   EXPECT_EQ(capture.text(), "Console trace is on.\nConsole trace is off.\n");
}

TEST(ConsoleFunctions, DeleteVariablesMatchesWithoutRegardToCaseAndUnbinds)
{
   int32_t bound = 5;
   Con::setVar("$temp1", "a");
   Con::setVar("$TempTwo", "b");
   Con::setVar("$keepTemp", "c");
   // Binding ties the variable to the engine int, so deleting it must also undo the binding.
   Con::bindVar("$tempBound", TypeS32, &bound);
   size_t before = gEvalState.globalVars.size();
   // "$Temp*" matches $temp1, $TempTwo and $tempBound regardless of case, but not $keepTemp, whose
   // name only contains "Temp" after its start, so exactly three are removed.
   Con::call({"deleteVariables", "$Temp*"});
   EXPECT_EQ(gEvalState.globalVars.size(), before - 3);
   EXPECT_EQ(gEvalState.globalVars.lookup(intern("$temp1")), nullptr);
   EXPECT_STREQ(Con::getVar("$keepTemp"), "c");
   // The engine value no longer follows the variable.
   Con::setVar("$tempBound", "9");
   EXPECT_EQ(bound, 5);
   // Cleanup, so these globals do not reach later tests.
   Con::call({"deleteVariables", "$tempBound"});
   Con::call({"deleteVariables", "$keepTemp"});
}

TEST(ConsoleFunctions, ExportToAFileThatCannotBeOpenedWritesNothing)
{
   ResTest::TempFolder folder;
   // A regular file used as a folder name makes the export path impossible to open.
   ResTest::writeFile("plain.txt", "not a folder");
   Con::setVar("$exportProbe", "1");
   ConsoleCapture capture;
   Con::call({"export", "$exportProbe", "plain.txt/prefs.cs"});
   // The expected message is matched exactly as the command prints it.
   EXPECT_NE(capture.text().find("Unable to open file 'plain.txt/prefs.cs for writing."), std::string::npos)
      << capture.text();
   // The failed export leaves the existing file's contents unchanged.
   EXPECT_EQ(ResTest::readFile("plain.txt"), "not a folder");
   Con::call({"deleteVariables", "$exportProbe"});
}

TEST(ConsoleFunctions, ExportWithoutFilePrintsPlainLines)
{
   Con::setVar("$exportShown", "say \"hi\"");
   ConsoleCapture capture;
   Con::call({"export", "$exportSho*"});
   // With no file, each matching variable prints as an assignment, and the quotes inside its value
   // are escaped.
   EXPECT_EQ(capture.text(), "$exportShown = \"say \\\"hi\\\"\";\n");
   Con::call({"deleteVariables", "$exportShown"});
}

TEST(ConsoleFunctions, WebPagesOpenOnlyWebAddresses)
{
   ConsoleCapture capture;
   // A file: address is refused with a message listing the schemes that are allowed.
   Con::call({"gotoWebPage", "file:///etc/passwd"});
   EXPECT_NE(capture.text().find("only http://, https:// and mailto: addresses"), std::string::npos) << capture.text();
}

TEST_F(ConsoleFunctionsTest, PackageFunctionsActivateAndDeactivate)
{
   eval("package FnTestPackage { function fnTestPackaged() { return \"packaged\"; } };");
   // Package names match without regard to case, so the lower-case spelling finds FnTestPackage.
   EXPECT_EQ(call({"isPackage", "fnTestPackage"}), "1");
   EXPECT_EQ(call({"isPackage", "fnTestNoPackage"}), "0");
   call({"activatePackage", "FnTestPackage"});
   EXPECT_EQ(eval("return fnTestPackaged();"), "packaged");
   call({"deactivatePackage", "FnTestPackage"});
   // The function exists only inside the package, so deactivating the package removes it
   // completely.
   EXPECT_FALSE(Con::functionExists("fnTestPackaged"));
}

// ---- documentation dumps ------------------------------------------------------------------

TEST(ConsoleFunctions, DumpConsoleFunctionsListsTheGlobalFunctions)
{
   std::string text = dump("dumpConsoleFunctions");
   // rfind at position 0 checks that the text starts with the global namespace header.
   EXPECT_EQ(text.rfind("namespace Global {\n", 0), 0u) << text.substr(0, 200);
   // Engine commands register empty usage texts: no argument lists.
   EXPECT_NE(text.find("\n   virtual int strlen() {}\n"), std::string::npos);
   EXPECT_NE(text.find("\n   virtual string getWord() {}\n"), std::string::npos);
   EXPECT_NE(text.find("\n   virtual void echo() {}\n"), std::string::npos);
   // The dump ends by closing the namespace block, followed by a blank line.
   EXPECT_EQ(text.substr(text.size() - 4), "};\n\n");
}

TEST(ConsoleFunctions, DumpConsoleClassesWritesEntriesMarkersAndStubs)
{
   // find creates each namespace on first use. DumpDocLonely gets neither entries nor links, so it
   // must not appear in the dump.
   ConsoleNamespace* base = ConsoleNamespace::find(intern("DumpDocBase"));
   ConsoleNamespace* child = ConsoleNamespace::find(intern("DumpDocChild"));
   ConsoleNamespace* stub = ConsoleNamespace::find(intern("DumpDocStub"));
   ConsoleNamespace::find(intern("DumpDocLonely"));
   ASSERT_TRUE(child->linkToParent(base));
   ASSERT_TRUE(stub->linkToParent(child));
   // A marker with usage text opens the Tools group, and the second marker with a null usage
   // closes it, so plain and withArgs fall inside it.
   base->addGroupMarker("Tools", "Tool commands.");
   base->addCommand(intern("plain"), intCommand, "", 0, 0);
   base->addCommand(intern("withArgs"), textCommand, "(a, b) Joins them.", 3, 3);
   base->addGroupMarker("Tools", nullptr);
   // Text after the semicolon is left out of the dump, and the parenthesised part becomes the
   // argument list.
   base->addCommand(intern("named"), voidCommand, "named(x);hidden", 2, 2);
   base->addCommand(intern("dotted"), boolCommand, "obj.dotted(y) Dotted form.", 3, 3);
   base->addCommand(intern("prose"), floatCommand, "Free text (see notes)", 2, 2);
   // An overload marker adds an extra signature for plain. For "missing", which has no command,
   // the return type is written as unknown_overload.
   base->addOverloadMarker("plain", "(a) Alternative.");
   base->addOverloadMarker("missing", "");
   child->addCommand(intern("childOnly"), voidCommand, "", 0, 0);
   // A command defined only inside a package is not part of the class as dumped.
   ConsoleNamespace::find(intern("DumpDocBase"), intern("DumpDocPackage"))
      ->addCommand(intern("packagedOnly"), voidCommand, "", 0, 0);

   std::string text = dump("dumpConsoleClasses");
   // The block lists entries in the reverse of the order they were added. Usage text that starts
   // with an argument list or obj.name(...) yields arguments plus a doc comment, while free text
   // without a leading call becomes the whole comment.
   const std::string baseBlock = "class  DumpDocBase {\n"
                                 "  public:\n"
                                 "   virtual unknown_overload missing() {}\n"
                                 "   /*!  Alternative. */\n"
                                 "   virtual int plain(a) {}\n"
                                 "   /*! Free text (see notes) */\n"
                                 "   virtual float prose() {}\n"
                                 "   /*!  Dotted form. */\n"
                                 "   virtual bool dotted(y) {}\n"
                                 "   virtual void named(x) {}\n"
                                 "\n"
                                 "   /*! @name Tools\n"
                                 "   \n"
                                 "   Tool commands.\n"
                                 "   @{ */\n"
                                 "   /*!  Joins them. */\n"
                                 "   virtual string withArgs(a, b) {}\n"
                                 "   virtual int plain() {}\n"
                                 "   /// @}\n"
                                 "\n"
                                 "};\n"
                                 "\n";
   const std::string childBlock = "class  DumpDocChild : public DumpDocBase {\n"
                                  "  public:\n"
                                  "   virtual void childOnly() {}\n"
                                  "};\n"
                                  "\n";
   // DumpDocStub has no entries of its own but sits in the parent chain, so it is written with the
   // stub note.
   const std::string stubBlock = "/// Stub class\n"
                                 "/// \n"
                                 "/// @note This is a stub class to ensure a proper class hierarchy. No \n"
                                 "///       information was available for this class.\n"
                                 "class  DumpDocStub : public DumpDocChild {\n"
                                 "  public:\n"
                                 "};\n"
                                 "\n";
   size_t basePos = text.find(baseBlock);
   size_t childPos = text.find(childBlock);
   size_t stubPos = text.find(stubBlock);
   ASSERT_NE(basePos, std::string::npos) << text;
   ASSERT_NE(childPos, std::string::npos) << text;
   ASSERT_NE(stubPos, std::string::npos) << text;
   // Each parent class is written before its children.
   EXPECT_LT(basePos, childPos);
   EXPECT_LT(childPos, stubPos);
   EXPECT_EQ(text.find("DumpDocLonely"), std::string::npos);
   EXPECT_EQ(text.find("packagedOnly"), std::string::npos);
   // The base is written only once, even though both of its descendants reach it.
   EXPECT_EQ(text.find("class  DumpDocBase", basePos + 1), std::string::npos);
}

TEST_F(ConsoleFunctionsTest, DumpConsoleClassesWritesEngineClassFields)
{
   std::string text = dump("dumpConsoleClasses");
   // A documented field gets its text in a comment, an undocumented one gets an empty comment, and
   // the retired field is written with type deprecated.
   const std::string block = "class  DumpDocObject : public SimObject {\n"
                             "  public:\n"
                             "\n"
                             "   /*! @name Looks\n"
                             "   \n"
                             "   How it looks.\n"
                             "   @{ */\n"
                             "   /*!\n"
                             "   The colour.\n"
                             "   \n"
                             "    */\n"
                             "   ColorI tint;\n"
                             "   /*!\n"
                             "    */\n"
                             "   int count;\n"
                             "   /// @}\n"
                             "\n"
                             "   /*!\n"
                             "   @deprecated This member is deprecated, which means that its value is always undefined.\n"
                             "    */\n"
                             "   deprecated oldSetting;\n"
                             "};\n"
                             "\n";
   EXPECT_NE(text.find(block), std::string::npos) << text;
   // A field of an enumerated type in some registered class is written with the type enumval.
   EXPECT_NE(text.find("   enumval level;\n"), std::string::npos);
   EXPECT_LT(text.find("class  SimObject {"), text.find("class  DumpDocObject : public SimObject {"));
}

// ---- material property map ----------------------------------------------------------------

TEST_F(ConsoleFunctionsTest, MaterialMappingNeedsTheMapObject)
{
   ConsoleCapture capture;
   // With no MaterialPropertyMap object present, the command returns "0" and prints an error.
   EXPECT_EQ(call({"addMaterialMapping", "stone"}), "0");
   EXPECT_NE(capture.text().find("Error, cannot find the global material map object"), std::string::npos);
}

TEST_F(ConsoleFunctionsTest, MaterialMappingParsesPropertiesAndKeepsValuesOnOverwrite)
{
   // The object must have the name MaterialPropertyMap, because that is the name the command
   // searches for.
   eval("new MaterialPropertyMap(MaterialPropertyMap);");
   auto* map = Sim::lookupObject<MaterialPropertyMap>("MaterialPropertyMap");
   ASSERT_NE(map, nullptr);
   ConsoleCapture capture;
   // Keys match without regard to case and may be followed by a tab. Five color numbers set a
   // shared RGB plus two alphas. The empty argument is skipped silently, and only the unknown key
   // warns.
   EXPECT_EQ(call({"addMaterialMapping", "stone", "color: 1 0.5 0 0.2 0.8", "SOUND:\t3", "environment: env 0.7",
                   "", "bogus: 1"}),
             "1");
   ASSERT_EQ(map->entries().size(), 1u);
   const MaterialPropertyMap::MaterialEntry& stone = map->entries()[0];
   EXPECT_EQ(stone.firstColor, (MaterialPropertyMap::Color{1.0f, 0.5f, 0.0f, 0.2f}));
   EXPECT_EQ(stone.secondColor, (MaterialPropertyMap::Color{1.0f, 0.5f, 0.0f, 0.8f}));
   EXPECT_EQ(stone.soundType, 3);
   EXPECT_STREQ(stone.environmentName, "env");
   EXPECT_FLOAT_EQ(stone.environmentStrength, 0.7f);
   EXPECT_EQ(capture.text(), "Warning, misunderstood material parameter: bogus: 1 in materialEntry stone\n");

   capture.clear();
   // "STONE" matches the existing entry without regard to case, so it is overwritten in place with
   // a warning rather than added.
   EXPECT_EQ(call({"addMaterialMapping", "STONE", "detail: rock face"}), "1");
   EXPECT_EQ(capture.text(), "Warning, overwriting material properties for: STONE\n");
   ASSERT_EQ(map->entries().size(), 1u);
   EXPECT_STREQ(stone.detailName, "rock face");
   // On overwrite, the environment name is cleared, while the sound type and the second color's
   // alpha keep their earlier values.
   EXPECT_EQ(stone.environmentName, nullptr);
   EXPECT_EQ(stone.soundType, 3);
   EXPECT_EQ(stone.secondColor.alpha, 0.8f);

   EXPECT_EQ(call({"addMaterialMapping", "sand", "color: 0.1"}), "1");
   ASSERT_EQ(map->entries().size(), 2u);
   // Color components that are left out become 0, and a sound type that is never given stays -1.
   EXPECT_EQ(map->entries()[1].firstColor, (MaterialPropertyMap::Color{0.1f, 0.0f, 0.0f, 0.0f}));
   EXPECT_EQ(map->entries()[1].soundType, -1);
}
