#pragma once
// Tagged strings: texts that travel between machines as small numbers. Every
// such text is kept once, process-wide, under an id with two reference counts
// (engine and script references); scripts see a tag as byte 1 followed by the
// id in decimal. Ids are reused last freed, first reused; texts stay in the
// table's chunks until it is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetStringTable
{
public:
   static constexpr uint32_t kBucketCount = 2128;
   static constexpr uint32_t kInitialEntries = 16;
   static constexpr size_t kChunkSize = 65536;

   NetStringTable();
   ~NetStringTable();
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   /// The table of the process, made at start-up (it also makes tagged
   /// literals register themselves) and destroyed at shutdown.
   static NetStringTable* get() { return sInstance; }
   static void create();
   static void destroy();

   /// The id of the text (matched exactly), with one more engine reference;
   /// a new entry when the text is not in the table.
   uint32_t internTag(const char* text);
   void holdTag(uint32_t id);
   void holdTagForScript(uint32_t id);
   /// The text of a live id; nullptr for an id that is not live (0, past the
   /// table, or freed).
   const char* tagText(uint32_t id) const;
   /// Drops one reference; with both counts at 0 the id becomes the next one
   /// handed out. A script removal without a script reference is an error.
   void releaseTag(uint32_t id, bool script);

   /// Entries in the table, live or free (id 0 included).
   uint32_t capacity() const { return static_cast<uint32_t>(mEntries.size()); }
   /// The short form: byte 1, then the id in decimal.
   static std::string tagForm(uint32_t id);
   /// The id of a tag text: the number after its first character when that
   /// is byte 1, else the number the text starts with.
   static int32_t idOf(const char* tag);

private:
   struct Entry
   {
      const char* text = nullptr;
      int32_t refCount = 0;
      int32_t scriptRefCount = 0;
      int32_t next = -1; ///< next in the hash chain, or next free id
      int32_t prevLive = 0;
      int32_t nextLive = 0;
   };

   bool isLive(uint32_t id) const;
   void grow();
   const char* store(const char* text);

   std::vector<Entry> mEntries;
   int32_t mFirstFree = 1;
   int32_t mNewest = 0;
   int32_t mBuckets[kBucketCount] = {};
   std::vector<std::unique_ptr<char[]>> mChunks;
   size_t mChunkUsed = kChunkSize;

   static NetStringTable* sInstance;
};
