/*
 * Writes and reads a class id in the bit width the class registry gives its (group, kind) table; a
 * value read outside that table becomes -1.
 */
#include "console/netClassId.h"

#include "console/consoleObject.h"

void putClassId(BitStream& stream, int32_t classId, int kind, int group)
{
   stream.putInt(classId, static_cast<uint32_t>(AbstractClassRep::netClassBitSize(group, kind)));
}

int32_t getClassId(BitStream& stream, int kind, int group)
{
   const int32_t id = stream.getInt(static_cast<uint32_t>(AbstractClassRep::netClassBitSize(group, kind)));
   return id >= 0 && id < AbstractClassRep::netClassCount(group, kind) ? id : -1;
}
