/*
 * Registers the data block group class with the console object system.
 */
#include "console/simDataBlockGroup.h"

IMPLEMENT_CONOBJECT(SimDataBlockGroup);
