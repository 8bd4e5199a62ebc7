#include "console/dynamicFieldTable.h"

#include <cstdint>
#include <cstring>

#include "core/strConvert.h"

size_t DynamicFieldTable::bucketOf(InternedString slotName)
{
   return (reinterpret_cast<uintptr_t>(slotName) >> 2) % kBucketCount;
}

const DynamicFieldTable::Entry* DynamicFieldTable::find(InternedString slotName) const
{
   for (const Entry& entry : mBuckets[bucketOf(slotName)])
      if (entry.slotName == slotName)
         return &entry;
   return nullptr;
}

const char* DynamicFieldTable::get(InternedString slotName) const
{
   const Entry* entry = find(slotName);
   return entry ? entry->value.c_str() : nullptr;
}

double DynamicFieldTable::getNumber(InternedString slotName) const
{
   const Entry* entry = find(slotName);
   if (!entry)
      return 0.0;
   if (!entry->numberKnown)
   {
      entry->number = StrConvert::toFloat(entry->value.c_str());
      entry->numberKnown = true;
   }
   return entry->number;
}

void DynamicFieldTable::set(InternedString slotName, const char* value)
{
   if (Entry* entry = store(slotName, value))
      entry->numberKnown = false;
}

void DynamicFieldTable::set(InternedString slotName, const char* value, double number)
{
   if (Entry* entry = store(slotName, value))
   {
      entry->number = number;
      entry->numberKnown = true;
   }
}

DynamicFieldTable::Entry* DynamicFieldTable::store(InternedString slotName, const char* value)
{
   std::vector<Entry>& bucket = mBuckets[bucketOf(slotName)];
   const bool removing = !value || !value[0];
   for (auto it = bucket.begin(); it != bucket.end(); ++it)
      if (it->slotName == slotName)
      {
         if (removing)
         {
            bucket.erase(it);
            return nullptr;
         }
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
         return &*it;
      }
   return removing ? nullptr : add(bucket, slotName, value);
}

DynamicFieldTable::Entry* DynamicFieldTable::add(std::vector<Entry>& bucket, InternedString slotName,
                                                 const char* value)
{
   bucket.push_back(Entry{slotName, value});
   return &bucket.back();
}

bool DynamicFieldTable::empty() const { return size() == 0; }

size_t DynamicFieldTable::size() const
{
   size_t count = 0;
   for (const std::vector<Entry>& bucket : mBuckets)
      count += bucket.size();
   return count;
}
