/*
 * Checks how datablocks get ids and groups, whether they are made by script or by the engine.
 * SimTestLoader adds one integer field whose preload refuses negative values, which lets a test
 * make preload fail on purpose. The tests cover redeclaring a block by name, which updates it in
 * place or refuses a class change. They also cover deleteDataBlocks, which empties DataBlockGroup
 * and restarts the id counter, and running out of datablock ids, which falls back to an ordinary
 * object id.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/simFixture.h"
#include "support/consoleCapture.h"

namespace
{
class SimTestLoader : public SimDataBlock
{
   DECLARE_CONOBJECT(SimTestLoader, SimDataBlock);

   static void declareFields()
   {
      Parent::declareFields();
      // Binds the script field "size" to the member at its offset, so `size = 1;` in a datablock
      // body writes the int32_t.
      declareField("size", TypeS32, Offset(size, SimTestLoader));
   }
   bool preload(bool server, std::string& errorText) override
   {
      if (size < 0)
      {
         errorText = "size must not be negative";
         return false;
      }
      return Parent::preload(server, errorText);
   }

   int32_t size = 0;
};
IMPLEMENT_CO_DATABLOCK_V1(SimTestLoader);

class SimDataBlockTest : public SimFixture
{
};
} // namespace

TEST_F(SimDataBlockTest, DataBlocksTakeIdsFromTheirOwnRangeAndJoinTheirGroup)
{
   eval("datablock SimTestLoader(FirstBlock) { size = 1; }; datablock SimDataBlock(SecondBlock) { x = 1; };");
   // Datablock ids start at 3 in a fresh fixture and count up, separate from object ids; both
   // blocks join DataBlockGroup.
   EXPECT_EQ(eval("return FirstBlock.getId() SPC SecondBlock.getId() SPC DataBlockGroup.getCount();"), "3 4 2");
   EXPECT_EQ(eval("return FirstBlock.getGroup() == DataBlockGroup.getId();"), "1");

   // A block made by the engine outside the range is moved into it.
   auto* block = new SimDataBlock;
   block->setObjectId(40000);
   // The out-of-range id 40000 is replaced by the next datablock id, 5, after 3 and 4 above.
   block->assignDataBlockId();
   EXPECT_EQ(block->getId(), 5u);
   ASSERT_TRUE(block->registerSelf());
   EXPECT_EQ(block->getGroup(), Sim::getDataBlockGroup());
}

TEST_F(SimDataBlockTest, RedeclaringUpdatesTheBlockAndKeepsItsId)
{
   eval("datablock SimTestLoader(Again) { size = 1; };");
   auto* block = Sim::lookupObject<SimTestLoader>("Again");
   ASSERT_NE(block, nullptr);
   uint32_t stamp = block->getModifiedKey();
   eval("datablock SimTestLoader(Again) { size = 2; };");
   EXPECT_EQ(Sim::lookupObject("Again"), block);
   EXPECT_EQ(block->getId(), 3u);
   EXPECT_EQ(block->size, 2);
   // Redeclaring with new field values keeps the same object and id but changes its modified key.
   EXPECT_NE(block->getModifiedKey(), stamp);

   ConsoleCapture capture;
   // A redeclaration naming another class is refused with an error and leaves the old block in
   // place.
   eval("datablock SimDataBlock(Again) { x = 1; };");
   EXPECT_EQ(Sim::lookupObject("Again"), block);
   EXPECT_NE(capture.text().find("Cannot re-declare data block Again with a different class."), std::string::npos);
}

TEST_F(SimDataBlockTest, FailedPreloadDeletesTheBlock)
{
   ConsoleCapture capture;
   eval("datablock SimTestLoader(Broken) { size = -1; };");
   EXPECT_NE(capture.text().find("preload failed for Broken: size must not be negative."), std::string::npos);
   EXPECT_EQ(eval("return isObject(Broken) SPC DataBlockGroup.getCount();"), "0 0");
   capture.clear();
   // Only datablock classes may follow the datablock keyword.
   eval("datablock SimObject(NotABlock) { x = 1; };");
   EXPECT_NE(capture.text().find("Unable to instantiate non-datablock class SimObject."), std::string::npos);
}

TEST_F(SimDataBlockTest, DeleteDataBlocksEmptiesTheGroupAndRestartsIds)
{
   eval("datablock SimTestLoader(D1) { size = 1; }; datablock SimTestLoader(D2) { size = 2; };");
   eval("deleteDataBlocks();");
   EXPECT_EQ(eval("return DataBlockGroup.getCount() SPC isObject(D1);"), "0 0");
   eval("datablock SimTestLoader(D3) { size = 3; };");
   // After deleteDataBlocks the next block gets 3 again.
   EXPECT_EQ(eval("return D3.getId();"), "3");
}

TEST_F(SimDataBlockTest, RunningOutOfDataBlockIdsNeverTakesAnObjectId)
{
   for (uint32_t id = SimDataBlock::kFirstDataBlockId; id <= SimDataBlock::kLastDataBlockId; ++id)
      ASSERT_EQ(Sim::nextDataBlockId(), id);
   auto* block = new SimDataBlock;
   ConsoleCapture capture;
   block->assignDataBlockId();
   // With the range used up, assignDataBlockId leaves id 0 and logs one line. registerSelf then
   // hands out an ordinary object id and adds the block to no group, so the test deletes it
   // itself.
   EXPECT_EQ(block->getId(), 0u);
   EXPECT_EQ(capture.lines().size(), 1u);
   ASSERT_TRUE(block->registerSelf());
   EXPECT_GE(block->getId(), Sim::kFirstObjectId);
   EXPECT_EQ(block->getGroup(), nullptr);
   block->deleteSelf();
}
