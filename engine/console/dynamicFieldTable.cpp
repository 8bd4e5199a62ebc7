#include "console/dynamicFieldTable.h"

#include <cstdint>

size_t DynamicFieldTable::bucketOf(InternedString slotName)
{
   return (reinterpret_cast<uintptr_t>(slotName) >> 2) % kBucketCount;
}

const char* DynamicFieldTable::get(InternedString slotName) const
{
   for (const Entry& entry : mBuckets[bucketOf(slotName)])
      if (entry.slotName == slotName)
         return entry.value.c_str();
   return nullptr;
}

void DynamicFieldTable::set(InternedString slotName, const char* value)
{
   std::vector<Entry>& bucket = mBuckets[bucketOf(slotName)];
   for (auto it = bucket.begin(); it != bucket.end(); ++it)
      if (it->slotName == slotName)
      {
         if (value && value[0])
            it->value = value;
         else
            bucket.erase(it);
         return;
      }
   if (value && value[0])
      bucket.push_back(Entry{slotName, value});
}

bool DynamicFieldTable::empty() const { return size() == 0; }

size_t DynamicFieldTable::size() const
{
   size_t count = 0;
   for (const std::vector<Entry>& bucket : mBuckets)
      count += bucket.size();
   return count;
}
