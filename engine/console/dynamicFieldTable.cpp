#include "console/dynamicFieldTable.h"

#include <bit>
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
   if (!entry)
      return nullptr;
   if (entry->textStale)
      writeText(*entry);
   return entry->value.c_str();
}

void DynamicFieldTable::writeText(const Entry& entry)
{
   char text[32];
   entry.value.assign(text, StrConvert::formatFloat(text, entry.number));
   entry.textStale = false;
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

void DynamicFieldTable::setNumber(InternedString slotName, double value)
{
   Entry* entry = const_cast<Entry*>(find(slotName));
   // Bit for bit: 0 and -0 print apart.
   if (entry && entry->writtenKnown && std::bit_cast<uint64_t>(entry->written) == std::bit_cast<uint64_t>(value))
      return;
   // A whole number's text is known to read back as a number worked out
   // without writing the text, and formatting that number gives the same
   // text: a field that exists takes the number alone.
   double textValue;
   if (entry && StrConvert::integralTextValue(value, textValue))
   {
      entry->number = textValue;
      entry->numberKnown = true;
      entry->textStale = true;
   }
   else
   {
      char text[32];
      bool valueKnown;
      const uint32_t length = StrConvert::formatFloat(text, value, valueKnown, textValue);
      entry = store(slotName, text, length);
      if (!entry)
         return;
      entry->number = valueKnown ? textValue : 0.0;
      entry->numberKnown = valueKnown;
   }
   entry->written = value;
   entry->writtenKnown = true;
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
      entry->textStale = false;
      entry->writtenKnown = false;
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
