/*
 * Interns names into one table, so each distinct text under the chosen case rule has one
 * terminated copy, and every later intern or find of an equal text returns that same pointer. Both
 * intern and find pick a chain with bucketHash and walk it with findNode. intern appends a new
 * node at the chain's end and calls resize once the count passes twice the bucket count. Nodes and
 * texts come from allocate's blocks, so every returned pointer lives as long as the table.
 */
#include "core/stringTable.h"

#include <cstring>

StringTable* StringTable::sInstance = nullptr;

namespace
{
constexpr size_t kBlockSize = 16376;
constexpr size_t kInitialBuckets = 29;

struct HashTable
{
   uint8_t values[256];
   constexpr HashTable() : values()
   {
      // Each entry is the square, modulo 256, of the lower-cased byte, so 'A' and 'a' hash alike:
      // for 'a' (97), 97 * 97 = 9409 and 9409 % 256 = 193.
      for (unsigned b = 0; b < 256; ++b)
      {
         unsigned c = (b >= 'A' && b <= 'Z') ? b + 32 : b;
         values[b] = static_cast<uint8_t>((c * c) % 256);
      }
   }
};
constexpr HashTable kHashTable;

inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Buckets are chosen with FNV-1a over the lower-cased bytes rather than with
// hash(): that shift-and-xor hash keeps only about length + 8 bits, so
// generated names such as "$item0" ... "$item999999" would pile into a few
// thousand chains. hash() itself stays as it is for its callers.
uint32_t bucketHash(std::string_view text)
{
   uint32_t h = 2166136261u;
   for (char c : text)
   {
      h ^= static_cast<unsigned char>(lower(c));
      h *= 16777619u;
   }
   return h;
}

// a must hold at least b.size() bytes; findNode calls this only after the lengths have matched.
bool equalNoCase(const char* a, std::string_view b)
{
   for (size_t i = 0; i < b.size(); ++i)
      if (lower(a[i]) != lower(b[i]))
         return false;
   return true;
}
} // namespace

StringTable::StringTable() : mBuckets(kInitialBuckets, nullptr) {}
StringTable::~StringTable() = default;

uint32_t StringTable::hash(std::string_view text)
{
   uint32_t h = 0;
   for (unsigned char c : text)
      h = (h << 1) ^ kHashTable.values[c];
   return h;
}

StringTable::Node* StringTable::findNode(std::string_view text, bool caseSensitive, uint32_t h) const
{
   // Both case rules land in the same chain because bucketHash lowercases, so a case-sensitive
   // lookup of "abc" still meets an "ABC" node and rejects it only at the memcmp.
   for (Node* n = mBuckets[h % mBuckets.size()]; n; n = n->next)
   {
      if (n->length != text.size())
         continue;
      if (caseSensitive ? std::memcmp(n->text, text.data(), text.size()) == 0 : equalNoCase(n->text, text))
         return n;
   }
   return nullptr;
}

InternedString StringTable::find(std::string_view text, bool caseSensitive) const
{
   Node* n = findNode(text, caseSensitive, bucketHash(text));
   return n ? n->text : nullptr;
}

char* StringTable::allocate(size_t bytes, size_t align)
{
   // Rounds the offset up to the alignment, which must be a power of two: with 13 bytes used and
   // align 8, (13 + 7) & ~7 gives 16.
   mBlockUsed = (mBlockUsed + align - 1) & ~(align - 1);
   if (mBlocks.empty() || mBlockUsed + bytes > mBlockSize)
   {
      // A request larger than the standard block gets a block of its own size, and whatever was
      // left in the previous block is never used again.
      mBlockSize = bytes > kBlockSize ? bytes : kBlockSize;
      mBlocks.push_back(std::make_unique<char[]>(mBlockSize));
      mBlockUsed = 0;
   }
   char* p = mBlocks.back().get() + mBlockUsed;
   mBlockUsed += bytes;
   return p;
}

InternedString StringTable::intern(std::string_view text, bool caseSensitive)
{
   uint32_t h = bucketHash(text);
   if (Node* n = findNode(text, caseSensitive, h))
      return n->text;

   // The node is carved from the same blocks as the text, so neither is freed until the table is
   // destroyed.
   Node* node = reinterpret_cast<Node*>(allocate(sizeof(Node), alignof(Node)));
   char* copy = allocate(text.size() + 1, 1);
   // An empty view may have no data pointer, which memcpy must not get.
   if (!text.empty())
      std::memcpy(copy, text.data(), text.size());
   copy[text.size()] = 0;
   *node = Node{copy, text.size(), nullptr};

   // New names go to the end of their chain.
   Node** link = &mBuckets[h % mBuckets.size()];
   while (*link)
      link = &(*link)->next;
   *link = node;

   // With 29 buckets, the 59th name makes the count exceed 58, and the table grows to 4 * 29 - 1 =
   // 115 buckets.
   if (++mCount > 2 * mBuckets.size())
      resize(4 * mBuckets.size() - 1);
   return copy;
}

void StringTable::resize(size_t newBucketCount)
{
   // The new empty array is swapped in, so old holds the chains to redistribute while mBuckets
   // already has the new size.
   std::vector<Node*> old(newBucketCount, nullptr);
   old.swap(mBuckets);
   for (Node* head : old)
   {
      while (head)
      {
         Node* next = head->next;
         head->next = nullptr;
         // Each node is rehashed from its stored text and appended at the end of its new chain,
         // which keeps the order of nodes that came from the same old chain.
         Node** link = &mBuckets[bucketHash(std::string_view(head->text, head->length)) % newBucketCount];
         while (*link)
            link = &(*link)->next;
         *link = head;
         head = next;
      }
   }
}

void StringTable::create()
{
   // A second call keeps the first table.
   if (!sInstance)
      sInstance = new StringTable;
}

void StringTable::destroy()
{
   // Every InternedString handed out points into this table's blocks and is invalid after this.
   delete sInstance;
   sInstance = nullptr;
}

InternedString intern(std::string_view text, bool caseSensitive)
{
   // The table is created on demand, so this also works after destroy, with a fresh empty table.
   StringTable::create();
   return StringTable::instance()->intern(text, caseSensitive);
}
