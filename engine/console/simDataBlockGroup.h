#pragma once
// The group that holds every data block ("DataBlockGroup").
#include <cstdint>

#include "console/simGroup.h"

class SimDataBlockGroup : public SimGroup
{
   DECLARE_CONOBJECT(SimDataBlockGroup, SimGroup);

   uint32_t lastModifiedKey = 0;
};
