/*
 * Checks the layer that binds engine C++ to the script console. Compile-time asserts pin which C++
 * storage type each console type accepts. A test SimObject class declares typed, array, enum and
 * flag fields, and three bound commands report the arguments they receive, so scripts run through
 * the fixture's eval can observe them. The tests then cover the argument counts recorded in
 * namespace entries, Con::ArgReader's parsing of vectors from one text or from separate arguments,
 * the text forms of results, field reads and writes, and C++ calls into script functions and
 * methods.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleBinding.h"
#include "console/consoleInternal.h"
#include "console/simFixture.h"
#include "dgl/gColor.h"
#include "dgl/gRect.h"
#include "math/mPoint2F.h"
#include "math/mPoint3F.h"
#include "math/mRectF.h"
#include "support/consoleCapture.h"

// The storage checks accept the engine's own vector types and refuse
// near misses.
static_assert(Con::ConsoleTypeTraits<TypePoint2F>::stores<Point2F>);
static_assert(Con::ConsoleTypeTraits<TypePoint2I>::stores<Point2I>);
static_assert(!Con::ConsoleTypeTraits<TypePoint2I>::stores<Point2F>);
static_assert(Con::ConsoleTypeTraits<TypeRectF>::stores<RectF>);
static_assert(Con::ConsoleTypeTraits<TypeRectI>::stores<RectI>);
static_assert(!Con::ConsoleTypeTraits<TypeRectF>::stores<RectI>);
static_assert(Con::ConsoleTypeTraits<TypeColorI>::stores<ColorI>);
static_assert(Con::ConsoleTypeTraits<TypeColorF>::stores<ColorF>);
static_assert(!Con::ConsoleTypeTraits<TypeColorF>::stores<ColorI>);
static_assert(Con::ConsoleTypeTraits<TypePoint3F>::stores<Point3F>);
// A scalar type refuses a neighbour of another width, sign or kind: F32 refuses double, S32
// refuses uint32_t, and Bool refuses int32_t.
static_assert(!Con::ConsoleTypeTraits<TypeF32>::stores<double>);
static_assert(!Con::ConsoleTypeTraits<TypeS32>::stores<uint32_t>);
static_assert(!Con::ConsoleTypeTraits<TypeBool>::stores<int32_t>);
// The text and object-pointer types refuse std::string and SimObject* as storage.
static_assert(!Con::ConsoleTypeTraits<TypeString>::stores<std::string>);
static_assert(!Con::ConsoleTypeTraits<TypeSimObjectPtr>::stores<SimObject*>);

namespace
{
// The enumerators match the numbers in kMoodEntries, which is how "angry" in script becomes
// Mood::Angry.
enum class Mood : int32_t
{
   Calm = 0,
   Angry = 3,
};
const EnumTable::Entry kMoodEntries[] = {{0, "calm"}, {3, "angry"}};
// The count 2 must match the length of kMoodEntries.
const EnumTable kMoodTable = {2, kMoodEntries};

class BindingTestObject : public SimObject
{
   DECLARE_CONOBJECT(BindingTestObject, SimObject);

   // The parent's fields are declared before this class's own.
   static void declareFields()
   {
      Parent::declareFields();
      CONSOLE_FIELD("count", TypeS32, count);
      // Because corners is an array of three, the field gets element count 3, and the extra
      // argument becomes its doc text; both are checked later.
      CONSOLE_FIELD("corners", TypePoint2F, corners, "one point per corner");
      CONSOLE_FIELD("area", TypeRectI, area);
      CONSOLE_FIELD("tint", TypeColorI, tint);
      CONSOLE_ENUM_FIELD("mood", mood, &kMoodTable);
      // Setting shiny to true sets bit value 4 in flags.
      CONSOLE_FLAG_FIELD("shiny", flags, 4u);
   }

   int32_t count = 0;
   Point2F corners[3];
   RectI area;
   ColorI tint;
   Mood mood = Mood::Calm;
   uint32_t flags = 0;
};
IMPLEMENT_CONOBJECT(BindingTestObject);

std::vector<std::string> gSeen;
} // namespace

// join(a, b, ...): the arguments as the reader sees them.
EngineMethod(BindingTestObject, join, const char*, 1, Con::kNoLimit)
{
   // Builds "count:", then each argument after a space, then " @" and the object's text. join("a
   // b", 2) on BindMe gives "2: a b 2 @BindMe", with the space inside "a b" kept.
   std::string text = std::to_string(args.count()) + ":";
   for (const char* arg : args.from(0))
      text += std::string(" ") + arg;
   text += std::string(" @") + args.objectText();
   return Con::textResult(text);
}

// Takes two or three script arguments and returns how many arrived.
EngineMethod(BindingTestObject, twoOrThree, int32_t, 2, 3) { return args.count(); }

// kNoLimit leaves the upper bound open; with no arguments the result is 0.
EngineFunction(bindingTestOpen, int32_t, 0, Con::kNoLimit) { return args.count(); }

class ConsoleBindingTest : public SimFixture
{
protected:
   static NamespaceEntry* entry(const char* ns, const char* name)
   {
      // A null namespace name means the global namespace; an unknown name yields null without a
      // lookup.
      ConsoleNamespace* space = ns ? ConsoleNamespace::find(intern(ns)) : ConsoleNamespace::global();
      return space ? space->lookup(intern(name)) : nullptr;
   }
};

TEST_F(ConsoleBindingTest, RecordsCountTheHiddenSlotsAndKeepAnEmptyUsage)
{
   struct Case
   {
      const char* ns;
      const char* name;
      int minArgs;
      int maxArgs;
   };
   // The object system's commands keep the counts scripts have always seen.
   const Case cases[] = {
      {"BindingTestObject", "join", 3, 0},
      {"BindingTestObject", "twoOrThree", 4, 5},
      {nullptr, "bindingTestOpen", 1, 0},
      {nullptr, "nameToID", 2, 2},
      {nullptr, "isObject", 2, 2},
      {nullptr, "schedule", 4, 0},
      {nullptr, "cancel", 2, 2},
      {nullptr, "isEventPending", 2, 2},
      {nullptr, "dumpPendingSchedules", 1, 1},
      {nullptr, "getAccurateTime", 2, 2},
      {"SimObject", "save", 3, 4},
      {"SimObject", "setName", 3, 3},
      {"SimObject", "getName", 2, 2},
      {"SimObject", "schedule", 4, 0},
      {"SimSet", "add", 3, 0},
      {"SimSet", "remove", 3, 0},
      {"SimSet", "getObject", 3, 3},
      {"SimSet", "listObjects", 2, 2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      NamespaceEntry* found = entry(c.ns, c.name);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->minArgs, c.minArgs);
      EXPECT_EQ(found->maxArgs, c.maxArgs);
      EXPECT_STREQ(found->usage, "");
   }
}

TEST_F(ConsoleBindingTest, ScriptsSeeTheirOwnArgumentsAndTheWrongCountWarning)
{
   eval("new BindingTestObject(BindMe);");
   EXPECT_EQ(eval("return BindMe.join(\"a b\", 2);"), "2: a b 2 @BindMe");
   EXPECT_EQ(eval("return BindMe.twoOrThree(1, 2, 3);"), "3");
   EXPECT_EQ(eval("return bindingTestOpen();"), "0");

   ConsoleCapture capture;
   // A call with too few arguments returns empty text and logs two lines: the count message, and a
   // usage line that ends after "usage: " because the usage is empty.
   EXPECT_EQ(eval("return BindMe.twoOrThree(1);"), "");
   ASSERT_EQ(capture.lines().size(), 2u);
   EXPECT_EQ(capture.lines()[0].text, "<input> (0): BindingTestObject::twoOrThree - wrong number of arguments.");
   EXPECT_EQ(capture.lines()[1].text, "<input> (0): usage: ");
}

TEST_F(ConsoleBindingTest, VectorsAreReadFromOneTextOrFromSeparateArguments)
{
   struct Case
   {
      std::vector<const char*> args; // script arguments
      bool orArgs;                   // the ...OrArgs form
      size_t minimum;
      int expectedRead; // 0: refused with the message
      std::vector<float> expected;
   };
   const Case cases[] = {
      {{"1 2"}, false, 2, 2, {1, 2, 0, 0}},
      {{"1 2"}, true, 2, 2, {1, 2, 0, 0}},
      {{"1", "2"}, false, 2, 0, {0, 0, 0, 0}}, // the text form never looks past its argument
      {{"1", "2"}, true, 2, 2, {1, 2, 0, 0}},
      {{"1", "2", "3"}, true, 2, 3, {1, 2, 3, 0}},
      {{"1", "2", "3", "4", "5"}, true, 2, 0, {0, 0, 0, 0}}, // more arguments than the vector holds
      {{"1.5 -2 3 4 5"}, false, 2, 4, {1.5f, -2, 3, 4}},
      {{"7"}, true, 1, 1, {7, 0, 0, 0}},
      {{"7"}, false, 2, 0, {0, 0, 0, 0}},
      {{""}, false, 1, 0, {0, 0, 0, 0}},
      {{}, true, 1, 0, {0, 0, 0, 0}},
      {{"1 2", "3"}, true, 3, 0, {0, 0, 0, 0}}, // a text of words is never joined with what follows
      {{"x y"}, false, 2, 2, {0, 0, 0, 0}},     // words that are not numbers read as 0
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << (c.args.empty() ? "(none)" : c.args[0]) << " / " << c.args.size()
                                      << (c.orArgs ? " orArgs" : ""));
      std::vector<const char*> argv = {"fn"};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      // The third argument is the argv index read as argument 0, so index 0 here is the first
      // script argument after "fn".
      Con::ArgReader args(static_cast<int>(argv.size()), argv.data(), 1);
      // The buffer starts full of 9s to show that the reader overwrites all four slots: it writes
      // 0 past what it read, and all zeros when it refuses.
      float out[4] = {9, 9, 9, 9};
      ConsoleCapture capture;
      const char* message = "fn - Invalid number of parameters!";
      // The return value is how many numbers were read, or 0 on refusal. floats parses the words
      // of one argument only, while floatsOrArgs also accepts one number per argument.
      EXPECT_EQ(c.orArgs ? args.floatsOrArgs(0, out, c.minimum, message) : args.floats(0, out, c.minimum, message),
                c.expectedRead);
      EXPECT_EQ(std::vector<float>(out, out + 4), c.expected);
      // A refusal logs exactly the given message at error level; a successful read logs nothing.
      if (c.expectedRead == 0)
      {
         ASSERT_EQ(capture.lines().size(), 1u);
         EXPECT_EQ(capture.lines()[0].text, message);
         EXPECT_EQ(capture.lines()[0].level, Con::LevelError);
      }
      else
         EXPECT_TRUE(capture.lines().empty());
   }
}

TEST_F(ConsoleBindingTest, TypedVectorReadersFillTheEngineTypes)
{
   const char* argv[] = {"setThings", "7", "1 2", "3 4 5 6", "255 128 0", "0.5 0.25 1 0.75", "9"};
   // With start index 2, argument 0 is "1 2", so "7" is skipped. A three-number ColorI gets alpha
   // 255, and ColorF reads the fourth number as alpha.
   Con::ArgReader args(7, argv, 2);
   Point2F point;
   EXPECT_TRUE(args.point(0, point, "m"));
   EXPECT_EQ(point, Point2F(1, 2));
   RectI rect;
   EXPECT_TRUE(args.rect(1, rect, "m"));
   EXPECT_EQ(rect, RectI(3, 4, 5, 6));
   ColorI bytes;
   EXPECT_TRUE(args.color(2, bytes, "m"));
   EXPECT_EQ(bytes, (ColorI{255, 128, 0, 255}));
   ColorF floats;
   EXPECT_TRUE(args.color(3, floats, "m"));
   EXPECT_FLOAT_EQ(floats.alpha, 0.75f);

   // The argument count passed in limits how far the OrArgs readers look: 4 leaves two numbers for
   // the point, 6 gives the rect four, and 5 gives the color three, with alpha 255.
   const char* spread[] = {"setThings", "7", "1", "2", "3", "4"};
   Point2I separate;
   EXPECT_TRUE(Con::ArgReader(4, spread, 2).pointOrArgs(0, separate, "m"));
   EXPECT_EQ(separate, (Point2I{1, 2}));
   RectF separateRect;
   EXPECT_TRUE(Con::ArgReader(6, spread, 2).rectOrArgs(0, separateRect, "m"));
   EXPECT_EQ(separateRect, RectF(1, 2, 3, 4));
   ColorI separateColor;
   EXPECT_TRUE(Con::ArgReader(5, spread, 2).colorOrArgs(0, separateColor, "m"));
   EXPECT_EQ(separateColor, (ColorI{1, 2, 3, 255}));

   ConsoleCapture capture;
   Point2F untouched(8, 9);
   // Argument 4 is "9", too few numbers for a point. The reader returns false, leaves the point as
   // it was, and logs the message at the level given.
   EXPECT_FALSE(args.point(4, untouched, "fxSceneObject2D::setPosition - Invalid number of parameters!",
                           Con::LevelWarning));
   EXPECT_EQ(untouched, Point2F(8, 9));
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_EQ(capture.lines()[0].text, "fxSceneObject2D::setPosition - Invalid number of parameters!");
   EXPECT_EQ(capture.lines()[0].level, Con::LevelWarning);
}

// Float vectors print each part with six decimals, integer ones as plain integers. floatResult
// uses the shorter form, so 123456789 becomes 1.23457e+08. textResult copies the whole
// 5000-character text, but only the two characters a string_view covers.
TEST_F(ConsoleBindingTest, ResultsUseTheConsoleTypesForms)
{
   EXPECT_STREQ(Con::pointResult(Point2F(1.5f, -2)), "1.500000 -2.000000");
   EXPECT_STREQ(Con::pointResult(Point2I{3, -4}), "3 -4");
   EXPECT_STREQ(Con::rectResult(RectI(1, 2, 3, 4)), "1 2 3 4");
   EXPECT_STREQ(Con::rectResult(RectF(1, 2, 3, 4)), "1.000000 2.000000 3.000000 4.000000");
   EXPECT_STREQ(Con::colorResult(ColorI{1, 2, 3, 4}), "1 2 3 4");
   EXPECT_STREQ(Con::colorResult(ColorF{1, 0.5f, 0, 1}), "1.000000 0.500000 0.000000 1.000000");
   EXPECT_STREQ(Con::intResult(-17), "-17");
   EXPECT_STREQ(Con::floatResult(0.1), "0.1");
   EXPECT_STREQ(Con::floatResult(123456789.0), "1.23457e+08");
   std::string big(5000, 'x');
   EXPECT_EQ(std::string(Con::textResult(big)), big);
   EXPECT_STREQ(Con::textResult(std::string_view("abc", 2)), "ab");
}

TEST_F(ConsoleBindingTest, CheckedFieldsReadAndWriteThroughTheirMembers)
{
   // The object block sets each field from text: "9 8 7" leaves tint's alpha at 255, mood takes
   // the enum name, and shiny = true sets the flag.
   eval("new BindingTestObject(Fielded) { count = 4; corners[1] = \"1 2\"; area = \"1 2 3 4\";"
        " tint = \"9 8 7\"; mood = angry; shiny = true; };");
   auto* object = Sim::lookupObject<BindingTestObject>("Fielded");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->count, 4);
   EXPECT_EQ(object->corners[1], Point2F(1, 2));
   EXPECT_EQ(object->area, RectI(1, 2, 3, 4));
   EXPECT_EQ(object->tint, (ColorI{9, 8, 7, 255}));
   EXPECT_EQ(object->mood, Mood::Angry);
   EXPECT_EQ(object->flags, 4u);
   // An unset array element reads as zeros in six-decimal form, the enum reads back its name, and
   // the flag reads "true".
   EXPECT_EQ(eval("return Fielded.corners[2] @ \"|\" @ Fielded.mood @ \"|\" @ Fielded.shiny;"),
             "0.000000 0.000000|angry|true");
   // The array's extent is the field's element count.
   EXPECT_EQ(eval("return Fielded.corners[3];"), "");
   // The field record keeps the element count and doc text given in declareFields.
   const FieldRecord* corners = object->classRecord()->findFieldRecord(intern("corners"));
   ASSERT_NE(corners, nullptr);
   EXPECT_EQ(corners->elementCount, 3);
   EXPECT_STREQ(corners->docText, "one point per corner");
}

TEST_F(ConsoleBindingTest, ScriptCallsFormatTypedArgumentsAndTellWhetherTheObjectSurvived)
{
   eval("function BindingTestObject::onPoke(%this, %a, %b, %c, %d, %e, %f, %g)"
        "{ $bindArgs = %this.getName() @ \"|\" @ %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d @ \"|\" @ %e @ \"|\" @ %f"
        " @ \"|\" @ %g; }"
        "function BindingTestObject::onDoom(%this) { %this.delete(); }"
        "function bindingTestSum(%a, %b) { return %a + %b; }");
   eval("new BindingTestObject(Poked);");
   auto* poked = Sim::lookupObject<BindingTestObject>("Poked");
   ASSERT_NE(poked, nullptr);
   const std::string id = std::to_string(poked->getId());

   // Each typed argument becomes script text: true as 1, Point2I as "4 5", Point2F in six-decimal
   // form, and the object as its id.
   EXPECT_TRUE(Con::callScriptMethod(poked, "onPoke", 3, 0.5f, true, "text", Point2I{4, 5}, Point2F(1, 2), poked));
   EXPECT_EQ(std::string(Con::getVar("$bindArgs")), "Poked|3|0.5|1|text|4 5|1.000000 2.000000|" + id);

   // A method no script defines is no call at all; the object lives on.
   EXPECT_TRUE(Con::callScriptMethod(poked, "onNothingDefined", 1));
   // The result tells whether the object still exists afterwards: onDoom deletes it, so the call
   // gives false, and a null object also gives false.
   EXPECT_FALSE(Con::callScriptMethod(poked, "onDoom"));
   EXPECT_EQ(Sim::lookupObject("Poked"), nullptr);
   EXPECT_FALSE(Con::callScriptMethod(nullptr, "onPoke"));

   // The result comes back as text: 2 + 0.25 prints "2.25".
   EXPECT_STREQ(Con::callScriptFunction("bindingTestSum", 2, 0.25), "2.25");
}
