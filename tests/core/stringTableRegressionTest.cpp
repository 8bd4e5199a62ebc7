// Found by the sanitizer build: interning an empty view that has no data
// pointer handed that null pointer to memcpy (undefined even for 0 bytes).
#include <gtest/gtest.h>

#include <string_view>

#include "core/stringTable.h"

TEST(StringTableRegression, AnEmptyViewWithoutDataInternsAsTheEmptyText)
{
   StringTable table;
   InternedString empty = table.intern(std::string_view());
   ASSERT_NE(empty, nullptr);
   EXPECT_STREQ(empty, "");
   EXPECT_EQ(table.intern(""), empty);
}
