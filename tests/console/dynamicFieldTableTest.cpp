/*
 * Tests a table of named text fields on its own. Replacing a value must leave the slot order seen
 * by forEach unchanged, even when the new text points into the old one. An empty text removes the
 * field, and a number given with or instead of the text stays with that field through growth,
 * removal, copying and assignment. A number set alone is stored as its six-significant-digit text,
 * so reads, walks and copies all see that text, and getNumber returns the value of that text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dynamicFieldTable.h"

namespace
{
// Slot names in forEach order, compared before and after each change to show that no slot moved.
std::vector<std::string> slotsInOrder(const DynamicFieldTable& table)
{
   std::vector<std::string> names;
   table.forEach([&names](const DynamicFieldTable::Entry& entry) { names.emplace_back(entry.slotName); });
   return names;
}
} // namespace

TEST(DynamicFieldTableTest, ReplacingAValueKeepsItsPlaceAndAcceptsPiecesOfItself)
{
   DynamicFieldTable table;
   InternedString field = intern("dftField");
   for (const char* name : {"dftA", "dftB", "dftC", "dftD"})
      table.set(intern(name), "x");
   table.set(field, "hello world");
   const std::vector<std::string> order = slotsInOrder(table);

   struct Step
   {
      std::string value; // "@N": the stored value from offset N on
      const char* expected;
   };
   const Step steps[] = {
      {"@6", "world"}, // a suffix of the old value
      {"@0", "world"}, // the old value itself
      {"ab", "ab"},     // shorter
      {"abcd", "abcd"}, // longer
      {"a value far longer than any stored so far", "a value far longer than any stored so far"},
      {"@2", "value far longer than any stored so far"},
   };
   for (const Step& step : steps)
   {
      // An "@N" step passes a pointer into the table's own stored value, so set must read its
      // source before releasing the old text: "@6" on "hello world" passes "world".
      const char* value =
         step.value[0] == '@' ? table.get(field) + std::stoi(step.value.substr(1)) : step.value.c_str();
      table.set(field, value);
      EXPECT_STREQ(table.get(field), step.expected) << step.value;
      EXPECT_EQ(slotsInOrder(table), order) << step.value;
   }

   // An empty text removes the field instead of storing it: get gives nullptr and only the four
   // other fields remain.
   table.set(field, "");
   EXPECT_EQ(table.get(field), nullptr);
   EXPECT_EQ(table.size(), 4u);
}

TEST(DynamicFieldTableTest, NumbersFollowTheValueThroughEveryChange)
{
   DynamicFieldTable table;
   InternedString a = intern("dftNumA");
   InternedString b = intern("dftNumB");
   // A field that does not exist reads as 0.
   EXPECT_EQ(table.getNumber(a), 0.0);

   // The length 5 is that of "1e+06"; the number is handed over with the text rather than parsed
   // from it.
   table.set(a, "1e+06", 5, 1000000.0);
   EXPECT_EQ(table.getNumber(a), 1000000.0);
   table.set(a, "2.5x"); // a text of its own is parsed again
   EXPECT_EQ(table.getNumber(a), 2.5);
   EXPECT_EQ(table.getNumber(a), 2.5);
   table.set(a, "12", 2, 12.0);
   EXPECT_STREQ(table.get(a), "12");

   // Adding fields moves entries; removing one forgets it; a copy is a
   // table of its own.
   for (int i = 0; i < 40; ++i)
      table.set(intern(("dftNumFill" + std::to_string(i)).c_str()), "1");
   // Forty more fields come first; a and b must still carry their own numbers afterwards.
   table.set(b, "7", 1, 7.0);
   EXPECT_EQ(table.getNumber(a), 12.0);
   EXPECT_EQ(table.getNumber(b), 7.0);
   // A change to the copy must not reach the original, as the two reads just below check.
   DynamicFieldTable copy(table);
   copy.set(b, "8", 1, 8.0);
   EXPECT_EQ(table.getNumber(b), 7.0);
   EXPECT_EQ(copy.getNumber(b), 8.0);
   // Removing b drops its number as well, so it reads 0 while a keeps 12.
   table.set(b, "");
   EXPECT_EQ(table.get(b), nullptr);
   EXPECT_EQ(table.getNumber(b), 0.0);
   EXPECT_EQ(table.getNumber(a), 12.0);
   // Assignment replaces the copy's contents, so its b disappears too.
   copy = table;
   EXPECT_EQ(copy.get(b), nullptr);
   EXPECT_STREQ(copy.get(a), "12");
}

TEST(DynamicFieldTableTest, NumbersSetAloneReadBackAsTheirText)
{
   DynamicFieldTable table;
   InternedString n = intern("dftLazyN");
   InternedString f = intern("dftLazyF");
   table.setNumber(n, 5.0); // a new field
   table.setNumber(f, 0.1);
   EXPECT_STREQ(table.get(n), "5");
   struct Case
   {
      double value;
      const char* text;
      double readsAs;
   } cases[] = {
      {1000001.0, "1e+06", 1000000.0},    {1234567.0, "1.23457e+06", 1234570.0}, {-42.0, "-42", -42.0},
      {-0.0, "-0", -0.0},                 {2.5, "2.5", 2.5},                     {1.0 / 3.0, "0.333333", 0.333333},
      {1e300, "1e+300", 1e300},           {9007199254740993.0, "9.0072e+15", 9.0072e15},
   };
   for (const Case& c : cases)
   {
      // getNumber gives the value of the stored text, not the value that was set: 1234567 is kept
      // as "1.23457e+06" and reads as 1234570.
      table.setNumber(n, c.value);
      EXPECT_EQ(table.getNumber(n), c.readsAs) << c.text;
      // The text, however it is reached: a read or a walk over the table.
      std::string walked;
      table.forEach([&](const DynamicFieldTable::Entry& entry) {
         if (entry.slotName == n)
            walked = entry.value;
      });
      EXPECT_EQ(walked, c.text);
      EXPECT_STREQ(table.get(n), c.text);
      // Setting the same number a second time must leave the same text.
      table.setNumber(n, c.value);
      EXPECT_STREQ(table.get(n), c.text);
   }
   table.setNumber(n, 7.0);
   table.set(n, "text"); // a text replaces the number
   EXPECT_STREQ(table.get(n), "text");
   // "text" has no leading number and reads as 0.
   EXPECT_EQ(table.getNumber(n), 0.0);
   // The same number again after a text, and 0 then -0, each take effect.
   table.setNumber(n, 7.0);
   EXPECT_STREQ(table.get(n), "7");
   table.setNumber(n, 0.0);
   table.setNumber(n, -0.0);
   EXPECT_STREQ(table.get(n), "-0");
   table.setNumber(n, 8.0);
   DynamicFieldTable copy(table);
   EXPECT_STREQ(copy.get(n), "8");
   EXPECT_STREQ(table.get(f), "0.1");
}
