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
      std::string value;
   };

   /// The value, or none when the field is not set.
   const char* get(InternedString slotName) const;
   /// A non-empty value replaces or adds the field; the empty text removes it.
   void set(InternedString slotName, const char* value);
   bool empty() const;
   size_t size() const;

   /// Every entry in table order: bucket 0 first, newest first in a bucket.
   template <class Fn>
   void forEach(Fn fn) const
   {
      for (const std::vector<Entry>& bucket : mBuckets)
         for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
            fn(*it);
   }

private:
   static size_t bucketOf(InternedString slotName);
   // Out of line: keeps the common path of set (replacing a value) short.
   [[gnu::noinline]] static void add(std::vector<Entry>& bucket, InternedString slotName, const char* value);

   // Newest entry last in each bucket.
   std::array<std::vector<Entry>, kBucketCount> mBuckets;
};
