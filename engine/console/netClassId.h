#pragma once
// Class ids on the wire: as many bits as the class registry needs for the
// (group, kind) table, so both peers must have registered the same classes.
#include <cstdint>

#include "core/bitStream.h"

void putClassId(BitStream& stream, int32_t classId, int kind, int group);
/// -1 when the value read is not an id of the (group, kind) table.
int32_t getClassId(BitStream& stream, int kind, int group);
