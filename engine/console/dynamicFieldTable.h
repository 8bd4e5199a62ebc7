#pragma once
// The free-form fields of one object, keyed by interned name. Saved objects
// list these fields in table order, which follows the hash of each name.
#include <array>
#include <string>
#include <vector>

#include "core/stringTable.h"

class DynamicFieldTable
{
public:
   static constexpr size_t kBucketCount = 19;

   struct Entry
   {
      InternedString slotName;
      // Stale when the field was last set from a number and not read as
      // text since: `number` then holds the value and the text is written
      // at the next read (forEach and get write it).
      mutable std::string value;
      // What the value reads as, once known: given with the value or found
      // by the first read as a number. Scripts read counters and positions
      // back as numbers far more often than they change them.
      mutable double number = 0.0;
      mutable bool numberKnown = false;
      mutable bool textStale = false;
      // The number setNumber wrote last, while the value still is its
      // text: writing the same number again changes nothing.
      bool writtenKnown = false;
      double written = 0.0;
   };

   /// The value, or none when the field is not set.
   const char* get(InternedString slotName) const;
   /// The value read as a number (toFloat); 0 when the field is not set.
   double getNumber(InternedString slotName) const;
   /// A non-empty value replaces or adds the field; the empty text removes it.
   void set(InternedString slotName, const char* value);
   /// set of a value of `length` bytes, with the number it reads as.
   void set(InternedString slotName, const char* value, uint32_t length, double number);
   /// set of the "%g" text of a number.
   void setNumber(InternedString slotName, double value);
   bool empty() const;
   size_t size() const;

   /// Every entry in table order: bucket 0 first, newest first in a bucket.
   template <class Fn>
   void forEach(Fn fn) const
   {
      for (const std::vector<Entry>& bucket : mBuckets)
         for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
         {
            if (it->textStale)
               writeText(*it);
            fn(*it);
         }
   }

private:
   static size_t bucketOf(InternedString slotName);
   static void writeText(const Entry& entry);
   /// Scripts mostly work one field at a time: the entry found last is
   /// tried first.
   const Entry* find(InternedString slotName) const
   {
      const Entry* last = mLast.entry;
      return last && last->slotName == slotName ? last : findInBucket(slotName);
   }
   const Entry* findInBucket(InternedString slotName) const;
   Entry* store(InternedString slotName, const char* value, size_t length);
   // Out of line: keeps the common path of set (replacing a value) short.
   [[gnu::noinline]] Entry* add(std::vector<Entry>& bucket, InternedString slotName, const char* value,
                                size_t length);

   // Newest entry last in each bucket.
   std::array<std::vector<Entry>, kBucketCount> mBuckets;
   // Points into mBuckets: cleared whenever entries move, and not copied.
   struct LastEntry
   {
      LastEntry() = default;
      LastEntry(const LastEntry&) {}
      LastEntry& operator=(const LastEntry&)
      {
         entry = nullptr;
         return *this;
      }
      const Entry* entry = nullptr;
   };
   mutable LastEntry mLast;
};
