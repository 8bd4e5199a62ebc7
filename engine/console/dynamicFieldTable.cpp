#include "console/dynamicFieldTable.h"

#include <cstdint>
#include <cstring>

#include "core/strConvert.h"

size_t DynamicFieldTable::bucketOf(InternedString slotName)
{
   return (reinterpret_cast<uintptr_t>(slotName) >> 2) % kBucketCount;
}

const DynamicFieldTable::Entry* DynamicFieldTable::findInBucket(InternedString slotName) const
{
   for (const Entry& entry : mBuckets[bucketOf(slotName)])
      if (entry.slotName == slotName)
      {
         mLast.entry = &entry;
         return &entry;
      }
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
   if (Entry* entry = store(slotName, value, value ? std::strlen(value) : 0))
      entry->numberKnown = false;
}

void DynamicFieldTable::set(InternedString slotName, const char* value, uint32_t length, double number)
{
   if (Entry* entry = store(slotName, value, length))
   {
      entry->number = number;
      entry->numberKnown = true;
   }
}

DynamicFieldTable::Entry* DynamicFieldTable::store(InternedString slotName, const char* value, size_t length)
{
   const bool removing = length == 0;
   if (Entry* entry = const_cast<Entry*>(find(slotName)))
   {
      if (removing)
      {
         std::vector<Entry>& bucket = mBuckets[bucketOf(slotName)];
         bucket.erase(bucket.begin() + (entry - bucket.data()));
         mLast.entry = nullptr;
         return nullptr;
      }
      // Scripts rewrite the same fields over and over (counters, states): a
      // value no longer than the old one is copied over it in place.
      // memmove: the new value may be a piece of the old one. A longer one
      // reuses the storage when it fits (assign does).
      std::string& stored = entry->value;
      if (length <= stored.size())
      {
         std::memmove(stored.data(), value, length);
         stored.resize(length);
      }
      else
         stored.assign(value, length);
      return entry;
   }
   return removing ? nullptr : add(mBuckets[bucketOf(slotName)], slotName, value, length);
}

DynamicFieldTable::Entry* DynamicFieldTable::add(std::vector<Entry>& bucket, InternedString slotName,
                                                 const char* value, size_t length)
{
   bucket.push_back(Entry{slotName, std::string(value, length)});
   mLast.entry = &bucket.back();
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
