#pragma once
// The object system in one include: objects, sets, groups, data blocks,
// lookup, and events in simulated time.
#include "console/scriptGroup.h"
#include "console/scriptObject.h"
#include "console/simDataBlock.h"
#include "console/simDataBlockGroup.h"
#include "console/simEvents.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "console/simSet.h"
