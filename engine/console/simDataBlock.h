#pragma once
// SimDataBlock: the base of shared configuration objects (sounds, images,
// particle settings). Data blocks take ids from their own range and live in
// the "DataBlockGroup".
#include <string>

#include "console/simObject.h"

class SimDataBlock : public SimObject
{
   DECLARE_CONOBJECT(SimDataBlock, SimObject);

   static constexpr uint32_t kFirstDataBlockId = 3;
   static constexpr uint32_t kLastDataBlockId = 32770;

   SimDataBlock();

   bool onAdd() override;
   void onFieldModified(InternedString fieldName) override;
   /// Moves the block into the data block id range unless it is there.
   void assignDataBlockId();
   /// Loads what the block needs after its fields are set; false with a
   /// reason in errorText refuses the block.
   virtual bool preload(bool server, std::string& errorText);

   uint32_t getModifiedKey() const { return modifiedKey; }

   /// Back to the first data block id and modification stamp
   /// (deleteDataBlocks).
   static void resetCounters();

protected:
   uint32_t modifiedKey = 0;
};
