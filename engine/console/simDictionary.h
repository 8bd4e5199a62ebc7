#pragma once
// Lookup tables of the object system: objects by id and objects by name.
// Names are not unique; a name lookup finds the object that took the name
// most recently, and the earlier one again once that one leaves.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "console/simObject.h"
#include "core/stringTable.h"

class SimIdDictionary
{
public:
   static constexpr uint32_t kBucketCount = 4096;

   SimIdDictionary();
   void insert(SimObject* object);
   void remove(SimObject* object);
   /// Inline: scripts look objects up by id on every field access.
   SimObject* find(uint32_t id) const
   {
      for (SimObject* walk = mBuckets[id & (kBucketCount - 1)]; walk; walk = walk->nextInIdBucket)
         if (walk->objectId == id)
            return walk;
      return nullptr;
   }

private:
   // Chained through SimObject::nextInIdBucket, newest at the head.
   std::vector<SimObject*> mBuckets;
};

namespace Sim
{
/// The id table of the running object system, or none.
extern SimIdDictionary* gIdDictionary;
/// Sim::lookupObjectById, inline for the interpreter's field accesses.
inline SimObject* findObjectById(uint32_t id) { return gIdDictionary ? gIdDictionary->find(id) : nullptr; }
} // namespace Sim

class SimNameDictionary
{
public:
   /// Objects without a name are not stored.
   void insert(SimObject* object);
   void remove(SimObject* object);
   SimObject* find(InternedString name) const;
   void clear() { mTable.clear(); }
   size_t size() const;

private:
   // Objects of one name in the order they took it.
   std::unordered_map<InternedString, std::vector<SimObject*>> mTable;
};
