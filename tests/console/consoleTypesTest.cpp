/*
 * Checks the console type table, which converts text into typed storage with Con::setTypeText and
 * back with Con::getTypeText. A parameterised suite runs one set-then-get per TypeCase over
 * scalar, string, color, point, rect, box and matrix types, and captures console output to match
 * the expected usage line. Other tests cover the three list types, enum tables, flag masks, a
 * matrix set by both position and rotation, the id-to-name table, and SimObjectPtr, which resolves
 * names or ids and drops deleted objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/consoleTypes.h"
#include "console/simFixture.h"
#include "support/consoleCapture.h"

namespace
{
// One parameter case: the type id, the argument texts passed as argc and argv, the text
// getTypeText must return afterwards, and the one console line expected, or null when nothing may
// be printed.
struct TypeCase
{
   int type;
   std::vector<const char*> args;
   const char* expected;
   const char* message; // printed instead of setting, or none
};

// Lets gtest print a failing parameter as the type name followed by its quoted arguments.
std::ostream& operator<<(std::ostream& out, const TypeCase& c)
{
   out << Con::consoleTypeName(c.type) << "(";
   for (const char* a : c.args)
      out << "\"" << a << "\" ";
   return out << ")";
}

// Usage lines printed on a wrong argument count. Each is compared against a whole captured line.
const char* kPoint2I = "Point2I must be set as { x, y } or \"x y\"";
const char* kPoint2F = "Point2F must be set as { x, y } or \"x y\"";
const char* kPoint3F = "Point3F must be set as { x, y, z } or \"x y z\"";
const char* kRectI = "RectI must be set as { x, y, w, h } or \"x y w h\"";
const char* kRectF = "RectF must be set as { x, y, w, h } or \"x y w h\"";
const char* kColor = "Color must be set as { r, g, b [,a] }";

class ValueTypes : public ::testing::TestWithParam<TypeCase>
{
};

// Plain storage starts zeroed; every type here converts plain bytes.
TEST_P(ValueTypes, SetThenGet)
{
   const TypeCase& c = GetParam();
   // Zeroed so a rejected set reads back as zeros, which the failing cases expect. 128 bytes
   // aligned to 16 leave room for a 16-float matrix.
   alignas(16) unsigned char storage[128] = {};
   ConsoleCapture capture;
   // Writes element index 0, with argc and argv taken from the case.
   Con::setTypeText(c.type, storage, 0, static_cast<int>(c.args.size()), const_cast<const char**>(c.args.data()));
   EXPECT_STREQ(Con::getTypeText(c.type, storage, 0), c.expected);
   // With a message there must be exactly one line, at normal level. Otherwise nothing may be
   // printed, and the captured text is shown on failure.
   if (c.message)
   {
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_EQ(capture.lines()[0].text, c.message);
      EXPECT_EQ(capture.lines()[0].level, Con::LevelNormal);
   }
   else
      EXPECT_TRUE(capture.lines().empty()) << capture.text();
}

// Worked cases: a U8 of "300" reads back 44 (300 - 256), and S32 keeps the leading "-12" of
// "-12abc". ColorI wraps each channel to a byte, so 256 gives 0 and -1 gives 255, and a missing
// alpha becomes 255, while ColorF's becomes 1. Point2I "7" fills y with 0. The rotation axis 0 0 2
// reads back as 0 0 1. Box3F accepts only one text. A rejected color reads "0 0 0 0", alpha
// included, because nothing was written.
INSTANTIATE_TEST_SUITE_P(
   Console, ValueTypes,
   ::testing::Values(
      TypeCase{TypeU8, {"300"}, "44", nullptr},
      TypeCase{TypeU8, {"1", "2"}, "0", "(TypeU8) Cannot set multiple args to a single S32."},
      TypeCase{TypeS32, {"-12abc"}, "-12", nullptr},
      TypeCase{TypeS32, {"1", "2"}, "0", "(TypeS32) Cannot set multiple args to a single S32."},
      TypeCase{TypeBool, {"TRUE"}, "1", nullptr}, TypeCase{TypeBool, {"0.0"}, "0", nullptr},
      TypeCase{TypeBool, {"1", "1"}, "0", "(TypeBool) Cannot set multiple args to a single bool."},
      TypeCase{TypeF32, {"1.5e2"}, "150", nullptr},
      TypeCase{TypeF32, {"1", "2"}, "0", "(TypeF32) Cannot set multiple args to a single F32."},
      TypeCase{TypeString, {"Some Text"}, "Some Text", nullptr},
      TypeCase{TypeString, {"a", "b"}, "", "(TypeString) Cannot set multiple args to a single string."},
      TypeCase{TypeCaseString, {"a", "b"}, "", "(TypeCaseString) Cannot set multiple args to a single string."},
      TypeCase{TypeFilename, {"data/x.png"}, "data/x.png", nullptr},
      TypeCase{TypeFilename, {"a", "b"}, "", "(TypeFilename) Cannot set multiple args to a single filename."},
      TypeCase{TypeColorI, {"1 2 3"}, "1 2 3 255", nullptr},
      TypeCase{TypeColorI, {"1 2 3 4"}, "1 2 3 4", nullptr},
      TypeCase{TypeColorI, {"256 -1 7"}, "0 255 7 255", nullptr},
      TypeCase{TypeColorI, {"10", "20", "30"}, "10 20 30 255", nullptr},
      TypeCase{TypeColorI, {"1", "2"}, "0 0 0 0", kColor},
      TypeCase{TypeColorF, {"0.5 0.25 1"}, "0.500000 0.250000 1.000000 1.000000", nullptr},
      TypeCase{TypeColorF, {"1", "2", "3", "4", "5"}, "0.000000 0.000000 0.000000 0.000000", kColor},
      TypeCase{TypePoint2I, {"3 4"}, "3 4", nullptr}, TypeCase{TypePoint2I, {"5", "6"}, "5 6", nullptr},
      TypeCase{TypePoint2I, {"7"}, "7 0", nullptr}, TypeCase{TypePoint2I, {"1", "2", "3"}, "0 0", kPoint2I},
      TypeCase{TypePoint2F, {"1.5 -2"}, "1.500000 -2.000000", nullptr},
      TypeCase{TypePoint2F, {"1", "2", "3"}, "0.000000 0.000000", kPoint2F},
      TypeCase{TypePoint3F, {"1 2.5 3"}, "1 2.5 3", nullptr},
      TypeCase{TypePoint3F, {"1", "2"}, "0 0 0", kPoint3F},
      TypeCase{TypePoint4F, {"1 2 3 4"}, "1 2 3 4", nullptr},
      TypeCase{TypePoint4F, {"1", "2", "3", "4"}, "1 2 3 4", nullptr},
      TypeCase{TypePoint4F, {"1", "2"}, "0 0 0 0", "Point4F must be set as { x, y, z, w } or \"x y z w\""},
      TypeCase{TypeRectI, {"1 2 30 40"}, "1 2 30 40", nullptr},
      TypeCase{TypeRectI, {"1", "2", "3", "4"}, "1 2 3 4", nullptr},
      TypeCase{TypeRectI, {"1", "2"}, "0 0 0 0", kRectI},
      TypeCase{TypeRectF, {"0 0.5 1 2"}, "0.000000 0.500000 1.000000 2.000000", nullptr},
      TypeCase{TypeRectF, {"1", "2"}, "0.000000 0.000000 0.000000 0.000000", kRectF},
      TypeCase{TypeBox3F, {"1 2 3 4 5 6.5"}, "1 2 3 4 5 6.5", nullptr},
      TypeCase{TypeBox3F, {"1", "2", "3", "4", "5", "6"}, "0 0 0 0 0 0",
               "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\""},
      TypeCase{TypeMatrixPosition, {"1 2 3"}, "1 2 3", nullptr},
      TypeCase{TypeMatrixPosition, {"1 2 3 4"}, "1 2 3 4", nullptr},
      TypeCase{TypeMatrixPosition, {"1", "2", "3", "4", "5"}, "0 0 0 0",
               "Matrix position must be set as { x, y, z, w } or \"x y z w\""},
      TypeCase{TypeMatrixRotation, {"0 0 2 90"}, "0 0 1 90", nullptr},
      TypeCase{TypeMatrixRotation, {"1", "0", "0", "45"}, "1 0 0 45", nullptr}));

// The set helper writes a list type from argument texts and returns its text form, so each check
// is a single call.
class ListTypes : public ::testing::Test
{
protected:
   template <class T>
   std::string set(int type, std::vector<T>& list, std::vector<const char*> args)
   {
      // args.data() serves as argv. An empty vector gives argc 0.
      Con::setTypeText(type, &list, 0, static_cast<int>(args.size()), args.data());
      return Con::getTypeText(type, &list, 0);
   }
};

TEST_F(ListTypes, OneTextIsReadUntilATokenIsNotANumber)
{
   std::vector<int32_t> ints{9, 9, 9};
   // A single text is split on spaces and read until a token has no leading number. "word" stops
   // the first list at "1 2" and replaces all three old nines. "3x" still yields 3, and the double
   // space is skipped.
   EXPECT_EQ(set(TypeIntList, ints, {"1 2 word 4"}), "1 2");
   EXPECT_EQ(set(TypeIntList, ints, {"1  -2 3x 4"}), "1 -2 3 4");
   // Separate arguments are each converted on their own, so "x" becomes 0 instead of ending the
   // list.
   EXPECT_EQ(set(TypeIntList, ints, {"5", "-6", "x"}), "5 -6 0");

   std::vector<bool> bools;
   // Any nonzero number reads as true, so 5 becomes 1.
   EXPECT_EQ(set(TypeBoolList, bools, {"0 5 0"}), "0 1 0");
   EXPECT_EQ(set(TypeBoolList, bools, {"true", "0", "2"}), "1 0 1");

   std::vector<float> floats;
   EXPECT_EQ(set(TypeFloatList, floats, {"1.5 2 abc"}), "1.500000 2.000000");
   EXPECT_EQ(set(TypeFloatList, floats, {"-0.25", "4"}), "-0.250000 4.000000");
}

TEST_F(ListTypes, NoArgumentsEmptiesTheListAndSaysHow)
{
   ConsoleCapture capture;
   std::vector<int32_t> ints{1};
   std::vector<bool> bools{true};
   std::vector<float> floats{1.0f};
   // With argc 0 each list is emptied and its usage line is printed once, in call order.
   EXPECT_EQ(set(TypeIntList, ints, {}), "");
   EXPECT_EQ(set(TypeBoolList, bools, {}), "");
   EXPECT_EQ(set(TypeFloatList, floats, {}), "");
   EXPECT_EQ(capture.text(), "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"\n"
                             "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"\n"
                             "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"\n");
}

TEST_F(ListTypes, LongListsStopAtTheLastWholeElementThatFits)
{
   // Each 1234567 takes 7 characters plus a separating space, 8 per element. The expected text
   // keeps 127 whole elements, 127 * 8 - 1 = 1015 characters with no trailing space.
   std::vector<int32_t> ints(300, 1234567);
   std::string text = Con::getTypeText(TypeIntList, &ints, 0);
   EXPECT_LE(text.size(), 1023u);
   EXPECT_EQ(text.size(), 127u * 8 - 1);
   EXPECT_EQ(text.substr(text.size() - 8), " 1234567");

   std::vector<float> floats(200, -1000.5f);
   text = Con::getTypeText(TypeFloatList, &floats, 0);
   EXPECT_LE(text.size(), 1023u);
   // Each float prints as "-1000.500000", 12 characters, so the last whole element with its space
   // is 13.
   EXPECT_EQ(text.substr(text.size() - 13), " -1000.500000");
}

TEST(ConsoleTypes, EnumsMatchLabelsIgnoringCase)
{
   const EnumTable::Entry entries[] = {{1, "One"}, {2, "Two"}};
   const EnumTable table{2, entries};
   int32_t value = 5;
   // Value 5 matches no entry, so it reads as "".
   EXPECT_STREQ(Con::getTypeText(TypeEnumVal, &value, 0, &table), "");
   const char* two[] = {"tWO"};
   // "tWO" matches "Two" regardless of case. The unknown "three" below sets the value to 0.
   Con::setTypeText(TypeEnumVal, &value, 0, 1, two, &table);
   EXPECT_EQ(value, 2);
   EXPECT_STREQ(Con::getTypeText(TypeEnumVal, &value, 0, &table), "Two");
   const char* unknown[] = {"three"};
   Con::setTypeText(TypeEnumVal, &value, 0, 1, unknown, &table);
   EXPECT_EQ(value, 0);
   value = 1;
   const char* pair[] = {"Two", "One"};
   // Two arguments are rejected and the value stays 1.
   Con::setTypeText(TypeEnumVal, &value, 0, 2, pair, &table);
   EXPECT_EQ(value, 1);
}

TEST(ConsoleTypes, FlagsSetAndClearTheirBitsOnly)
{
   uint32_t bits = 0x11;
   const char* on[] = {"true"};
   const char* off[] = {"0"};
   // The last argument is the mask. True ORs it in, 0x11 | 0x4 = 0x15. False with mask 0x5 clears
   // both bits, 0x15 & ~0x5 = 0x10. Reading with 0x4 reports whether that bit is set.
   Con::setTypeText(TypeFlag, &bits, 0, 1, on, nullptr, 0x4);
   EXPECT_EQ(bits, 0x15u);
   EXPECT_STREQ(Con::getTypeText(TypeFlag, &bits, 0, nullptr, 0x4), "true");
   Con::setTypeText(TypeFlag, &bits, 0, 1, off, nullptr, 0x5);
   EXPECT_EQ(bits, 0x10u);
   EXPECT_STREQ(Con::getTypeText(TypeFlag, &bits, 0, nullptr, 0x4), "false");

   // A malformed call must not change the value.
   ConsoleCapture capture;
   const char* two[] = {"false", "false"};
   // Two arguments are rejected with one printed line, and bits stays 0x10.
   Con::setTypeText(TypeFlag, &bits, 0, 2, two, nullptr, 0x4);
   EXPECT_EQ(bits, 0x10u);
   EXPECT_EQ(capture.text(), "flag must be true or false\n");
}

TEST(ConsoleTypes, MatrixRotationKeepsThePosition)
{
   float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   const char* position[] = {"5 6 7"};
   const char* rotation[] = {"0 1 0 180"};
   // The expected texts show that setting the rotation second keeps the translation set first, and
   // that a half turn about y reads back as the same axis and angle.
   Con::setTypeText(TypeMatrixPosition, matrix, 0, 1, position);
   Con::setTypeText(TypeMatrixRotation, matrix, 0, 1, rotation);
   EXPECT_STREQ(Con::getTypeText(TypeMatrixPosition, matrix, 0), "5 6 7");
   EXPECT_STREQ(Con::getTypeText(TypeMatrixRotation, matrix, 0), "0 1 0 180");
}

TEST(ConsoleTypes, TableHoldsEveryCoreAndMathType)
{
   const char* names[] = {"char",    "int",     "intList", "boolList", "bool",           "float",
                          "floatList", "string", "caseString", "filename", "enumval",    "flag",
                          "ColorI",  "ColorF",  "SimObjectPtr", "Point2I", "Point2F",     "Point3F",
                          "Point4F", "RectI",   "RectF",   "MatrixPosition", "MatrixRotation", "Box3F"};
   // Paired by index with names: 24 ids and 24 names.
   const int ids[] = {TypeU8,        TypeS32,       TypeIntList,   TypeBoolList,       TypeBool,
                      TypeF32,       TypeFloatList, TypeString,    TypeCaseString,     TypeFilename,
                      TypeEnumVal,   TypeFlag,      TypeColorI,    TypeColorF,         TypeSimObjectPtr,
                      TypePoint2I,   TypePoint2F,   TypePoint3F,   TypePoint4F,        TypeRectI,
                      TypeRectF,     TypeMatrixPosition, TypeMatrixRotation, TypeBox3F};
   for (size_t i = 0; i < std::size(ids); ++i)
      EXPECT_STREQ(Con::consoleTypeName(ids[i]), names[i]);
   // Id 25 is checked as unregistered, and getTypeText on it returns "" even with null storage.
   EXPECT_FALSE(Con::isTypeRegistered(25));
   EXPECT_STREQ(Con::getTypeText(25, nullptr, 0), "");
}

class ObjectPointerType : public SimFixture
{
};

TEST_F(ObjectPointerType, ReadsTheNameAndForgetsDeletedObjects)
{
   SimObjectPtr<SimObject> pointer;
   auto* named = new SimObject;
   ASSERT_TRUE(named->registerSelf("PointerTarget"));
   auto* unnamed = new SimObject;
   ASSERT_TRUE(unnamed->registerSelf());

   const char* byName[] = {"PointerTarget"};
   Con::setTypeText(TypeSimObjectPtr, &pointer, 0, 1, byName);
   EXPECT_EQ(pointer.get(), named);
   // An object set by name reads back as that name.
   EXPECT_STREQ(Con::getTypeText(TypeSimObjectPtr, &pointer, 0), "PointerTarget");

   std::string id = std::to_string(unnamed->getId());
   const char* byId[] = {id.c_str()};
   // When set from a numeric id string, an unnamed target reads back as "" even though the pointer
   // holds it.
   Con::setTypeText(TypeSimObjectPtr, &pointer, 0, 1, byId);
   EXPECT_EQ(pointer.get(), unnamed);
   EXPECT_STREQ(Con::getTypeText(TypeSimObjectPtr, &pointer, 0), "");

   Con::setTypeText(TypeSimObjectPtr, &pointer, 0, 1, byName);
   // Deleting the target clears the pointer, so get() gives null and the text is "".
   named->deleteSelf();
   EXPECT_EQ(pointer.get(), nullptr);
   EXPECT_STREQ(Con::getTypeText(TypeSimObjectPtr, &pointer, 0), "");

   const char* missing[] = {"NoSuchObject"};
   Con::setTypeText(TypeSimObjectPtr, &pointer, 0, 1, byId);
   // The pointer first holds the unnamed object, and an unknown name then replaces it with null
   // instead of keeping the old target.
   Con::setTypeText(TypeSimObjectPtr, &pointer, 0, 1, missing);
   EXPECT_EQ(pointer.get(), nullptr);
   unnamed->deleteSelf();
}
} // namespace
