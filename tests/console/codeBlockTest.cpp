// Compiled units: the break list and line words the debugger uses, and the
// list of units by file name.
#include <gtest/gtest.h>

#include <vector>

#include "console/codeBlock.h"
#include "console/opcodes.h"

namespace
{
struct BreakCase
{
   std::vector<uint32_t> lines; // in pair order
   std::vector<uint32_t> breakList;
};

TEST(CodeBlock, BreakListAlternatesSkippedAndCodeLines)
{
   const BreakCase cases[] = {
      {{3, 4, 5, 9}, {2, 3, 3, 1}},
      {{1}, {0, 1}},
      {{1, 2, 10, 11, 12, 20}, {0, 2, 7, 3, 7, 1}},
      // Several statements on one line, and lines out of order, count once.
      {{5, 3, 4, 5, 9, 3}, {2, 3, 3, 1}},
      {{}, {}},
   };
   for (const BreakCase& c : cases)
   {
      CodeBlock block;
      block.code.assign(c.lines.size() + 1, OP_RETURN);
      for (size_t i = 0; i < c.lines.size(); ++i)
      {
         block.code[i] = OP_VAR_PICK + uint32_t(i % 3);
         block.lineBreakPairs.push_back(c.lines[i]);
         block.lineBreakPairs.push_back(uint32_t(i));
      }
      block.calcBreakList();
      EXPECT_EQ(block.breakList, c.breakList);
      // Each line word keeps the opcode a breakpoint would cover.
      for (size_t i = 0; i < c.lines.size(); ++i)
         EXPECT_EQ(block.lineBreakPairs[i * 2], c.lines[i] * 256 + OP_VAR_PICK + uint32_t(i % 3));
   }
}

TEST(CodeBlock, ListKeepsTheNewestUnitOfAName)
{
   const InternedString name = intern("list/one.cs");
   CodeBlock* first = new CodeBlock;
   first->name = name;
   first->addToCodeList();
   CodeBlock* other = new CodeBlock;
   other->name = intern("list/other.cs");
   other->addToCodeList();
   EXPECT_EQ(CodeBlock::find(name), first);

   CodeBlock* second = new CodeBlock;
   second->name = name;
   second->addToCodeList();
   EXPECT_EQ(CodeBlock::find(name), second);
   EXPECT_EQ(CodeBlock::getCodeBlockList(), second);

   // The replaced unit is off the list but alive; freeing it leaves the list intact.
   delete first;
   EXPECT_EQ(CodeBlock::find(name), second);
   EXPECT_EQ(CodeBlock::find(intern("list/other.cs")), other);
   delete second;
   EXPECT_EQ(CodeBlock::find(name), nullptr);
   EXPECT_EQ(CodeBlock::find(intern("list/other.cs")), other);
   delete other;
   EXPECT_EQ(CodeBlock::find(intern("list/other.cs")), nullptr);
}
} // namespace
