// zaAddFunc methods that need the object system (the formatters themselves
// are tested in localeFormatTest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "console/simFixture.h"
#include "core/stringTable.h"

namespace
{
constexpr const char* kFormatFieldNames[] = {"NumDigits",     "LeadingZero",   "lpDecimalSep",
                                             "lpThousandSep", "NegativeOrder", "Grouping"};
} // namespace

// A format object read by SetLocaleNumberFormat looks its fields up: a name
// no script has used must stay out of the string table, so the method reads
// a missing field as absent without adding it.
using ZaAddFunc = SimFixture;

TEST_F(ZaAddFunc, NumberFormatFieldsAreLookedUpNotInterned)
{
   for (const char* name : kFormatFieldNames)
      if (StringTable::instance()->find(name))
         GTEST_SKIP() << name << " was interned by an earlier test in this process";

   eval("new zaAddFunc(ProbeAddFunc); new ScriptObject(ProbeFormat) { other = 1; };");
   const std::string index = eval("return ProbeAddFunc.SetLocaleNumberFormat(ProbeFormat);");
   EXPECT_EQ(index, "0");  // the first format added

   for (const char* name : kFormatFieldNames)
      EXPECT_FALSE(StringTable::instance()->find(name)) << name;
}
