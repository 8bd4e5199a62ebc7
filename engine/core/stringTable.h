#pragma once
// The process-wide table of interned names. Every identifier the console
// sees is stored once, case-insensitively, so that two names are the same
// name exactly when their pointers are equal.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// A pointer to the table's copy of a text; compare by pointer.
using InternedString = const char*;

class StringTable
{
public:
   StringTable();
   ~StringTable();
   StringTable(const StringTable&) = delete;
   StringTable& operator=(const StringTable&) = delete;

   /// The first spelling interned wins: intern("abc") after intern("ABC")
   /// returns "ABC".
   InternedString intern(std::string_view text, bool caseSensitive = false);
   InternedString internN(const char* text, size_t length, bool caseSensitive = false)
   {
      return intern(std::string_view(text, length), caseSensitive);
   }
   /// Lookup without inserting; nullptr when absent.
   InternedString find(std::string_view text, bool caseSensitive = false) const;
   InternedString findN(const char* text, size_t length, bool caseSensitive = false) const
   {
      return find(std::string_view(text, length), caseSensitive);
   }

   static uint32_t hash(std::string_view text);
   static uint32_t hashN(const char* text, size_t length) { return hash(std::string_view(text, length)); }

   size_t bucketCount() const { return mBuckets.size(); }
   size_t size() const { return mCount; }

   /// The one table of the process, created by library initialisation.
   static StringTable* instance() { return sInstance; }
   static void create();
   static void destroy();

private:
   struct Node
   {
      const char* text;
      size_t length;
      Node* next;
   };

   Node* findNode(std::string_view text, bool caseSensitive, uint32_t h) const;
   void resize(size_t newBucketCount);
   char* allocate(size_t bytes, size_t align);

   std::vector<Node*> mBuckets;
   size_t mCount = 0;
   // Chunked storage: names live until the table dies, nothing is freed singly.
   std::vector<std::unique_ptr<char[]>> mBlocks;
   size_t mBlockUsed = 0;
   size_t mBlockSize = 0;

   static StringTable* sInstance;
};

/// Shorthand for StringTable::instance()->intern(text); creates the table on
/// first use so that static records and tests can intern before start-up.
InternedString intern(std::string_view text, bool caseSensitive = false);
