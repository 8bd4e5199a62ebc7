#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dynamicFieldTable.h"

namespace
{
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
      const char* value =
         step.value[0] == '@' ? table.get(field) + std::stoi(step.value.substr(1)) : step.value.c_str();
      table.set(field, value);
      EXPECT_STREQ(table.get(field), step.expected) << step.value;
      EXPECT_EQ(slotsInOrder(table), order) << step.value;
   }

   table.set(field, "");
   EXPECT_EQ(table.get(field), nullptr);
   EXPECT_EQ(table.size(), 4u);
}
