/*
 * Data blocks get a modification stamp from one shared counter on each add and field change. Those
 * with ids in the data block range join the data block group, and others can be moved into that
 * range. deleteDataBlocks empties the group and restarts both counters.
 */
#include "console/simDataBlock.h"

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simDataBlockGroup.h"
#include "console/simManager.h"

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

namespace
{
uint32_t gNextModifiedKey = 0;
} // namespace

SimDataBlock::SimDataBlock() { setFlags(FlagStaticFieldsOpen | FlagDynamicFieldsOpen); }

bool SimDataBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A later add or edit gets a larger key until resetCounters starts again from zero.
   modifiedKey = gNextModifiedKey++;
   if (getId() >= kFirstDataBlockId && getId() <= kLastDataBlockId)
      if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
         group->addMember(this);
   return true;
}

void SimDataBlock::onFieldModified(InternedString) { modifiedKey = gNextModifiedKey++; }

void SimDataBlock::assignDataBlockId()
{
   if (getId() >= kFirstDataBlockId && getId() <= kLastDataBlockId)
      return;
   uint32_t id = Sim::nextDataBlockId();
   // Zero from nextDataBlockId means no ids are left; the block keeps the id it has.
   if (id == 0)
   {
      // Taking an id past the range would collide with ordinary objects.
      Con::error("SimDataBlock::assignDataBlockId - no data block ids left for %s.", getName() ? getName() : "");
      return;
   }
   setObjectId(id);
}

bool SimDataBlock::preload(bool, std::string&) { return true; }

void SimDataBlock::resetCounters()
{
   Sim::resetDataBlockIds();
   gNextModifiedKey = 0;
}

// ---- console functions ---------------------------------------------------------------

EngineFunction(deleteDataBlocks, void, 0, 0)
{
   if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
      for (size_t i = group->size(); i-- > 0;)
         if (i < group->size())
            group->at(i)->deleteSelf();
   SimDataBlock::resetCounters();
}
