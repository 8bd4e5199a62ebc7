#include "console/dynamicFieldTable.h"

#include <cstdint>
#include <cstring>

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
   const bool removing = !value || !value[0];
   for (auto it = bucket.begin(); it != bucket.end(); ++it)
      if (it->slotName == slotName)
      {
         if (removing)
            bucket.erase(it);
         else
         {
            // Scripts rewrite the same fields over and over (counters,
            // states): a value no longer than the old one is copied over it
            // in place. memmove: the new value may be a piece of the old one.
            // A longer one reuses the storage when it fits (assign does).
            std::string& stored = it->value;
            const size_t length = std::strlen(value);
            if (length <= stored.size())
            {
               std::memmove(stored.data(), value, length);
               stored.resize(length);
            }
            else
               stored.assign(value, length);
         }
         return;
      }
   if (!removing)
      add(bucket, slotName, value);
}

void DynamicFieldTable::add(std::vector<Entry>& bucket, InternedString slotName, const char* value)
{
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
