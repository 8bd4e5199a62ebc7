#include "sim/netStringTable.h"

#include <algorithm>
#include <cstring>

#include "console/codeBlock.h"
#include "console/consoleBinding.h"
#include "core/stringTable.h"

NetStringTable* NetStringTable::sInstance = nullptr;

namespace
{
// Returns 0 when no table has been created.
uint32_t addTaggedLiteral(const char* text)
{
   // Tagged literals keep their one engine reference for the whole run.
   return NetStringTable::get() ? NetStringTable::get()->internTag(text) : 0;
}
} // namespace

NetStringTable::NetStringTable()
{
   mEntries.resize(kInitialEntries);
   // Entry 0 is left out of the free list, so ids start at 1; with 16 entries the list runs 1, 2,
   // …, 15, then -1.
   for (uint32_t i = 1; i < kInitialEntries; ++i)
      mEntries[i].next = i + 1 < kInitialEntries ? static_cast<int32_t>(i + 1) : -1;
}

NetStringTable::~NetStringTable() = default;

void NetStringTable::create()
{
   if (!sInstance)
      sInstance = new NetStringTable;
   // Tagged literals in compiled scripts start interning through this table from here on.
   CodeBlock::setTaggedStringAdder(addTaggedLiteral);
}

void NetStringTable::destroy()
{
   // Unregistered before the delete, so no literal can reach a freed table.
   CodeBlock::setTaggedStringAdder(nullptr);
   delete sInstance;
   sInstance = nullptr;
}

const char* NetStringTable::store(const char* text)
{
   const size_t size = std::strlen(text) + 1;
   if (size > kChunkSize)
   {
      mChunks.push_back(std::make_unique<char[]>(size));
      std::memcpy(mChunks.back().get(), text, size);
      return mChunks.back().get();
   }
   // `mChunkUsed` starts at `kChunkSize`, so the first short text allocates the first chunk before
   // `back()` is read.
   if (mChunkUsed + size > kChunkSize)
   {
      // A fresh chunk in front of the last one keeps the last one's free tail.
      mChunks.push_back(std::make_unique<char[]>(kChunkSize));
      mChunkUsed = 0;
   }
   char* at = mChunks.back().get() + mChunkUsed;
   std::memcpy(at, text, size);
   mChunkUsed += size;
   return at;
}

// Only called once the free list is empty. Going from 16 to 32 entries links ids 16 to 31 as free,
// and 16 comes next.
void NetStringTable::grow()
{
   const auto oldSize = static_cast<int32_t>(mEntries.size());
   mEntries.resize(mEntries.size() * 2);
   const auto newSize = static_cast<int32_t>(mEntries.size());
   for (int32_t i = oldSize; i < newSize; ++i)
      mEntries[i].next = i + 1 < newSize ? i + 1 : -1;
   mFirstFree = oldSize;
}

uint32_t NetStringTable::internTag(const char* text)
{
   // A reference into `mBuckets`, a fixed array, so resizing `mEntries` cannot invalidate it.
   int32_t& bucket = mBuckets[StringTable::hash(text) % kBucketCount];
   for (int32_t id = bucket; id != 0; id = mEntries[id].next)
   {
      if (std::strcmp(mEntries[id].text, text) == 0)
      {
         ++mEntries[id].refCount;
         return static_cast<uint32_t>(id);
      }
   }
   // Always a valid id, because the table grows as soon as the last free id is taken.
   const int32_t id = mFirstFree;
   Entry& entry = mEntries[id];
   mFirstFree = entry.next;
   entry.text = store(text);
   entry.refCount = 1;
   entry.scriptRefCount = 0;
   // The new id goes to the front of its hash chain and the end of the live list.
   entry.next = bucket;
   bucket = id;
   entry.prevLive = mNewest;
   entry.nextLive = 0;
   if (mNewest)
      mEntries[mNewest].nextLive = id;
   mNewest = id;
   // The last free id taken: the table doubles at once.
   if (mFirstFree == -1)
      grow();
   return static_cast<uint32_t>(id);
}

bool NetStringTable::isLive(uint32_t id) const
{
   // Id 0, ids past the array and ids with both counts at 0 all count as not live.
   return id != 0 && id < mEntries.size() && (mEntries[id].refCount > 0 || mEntries[id].scriptRefCount > 0);
}

void NetStringTable::holdTag(uint32_t id)
{
   if (isLive(id))
      ++mEntries[id].refCount;
}

void NetStringTable::holdTagForScript(uint32_t id)
{
   if (isLive(id))
      ++mEntries[id].scriptRefCount;
}

const char* NetStringTable::tagText(uint32_t id) const
{
   return isLive(id) ? mEntries[id].text : nullptr;
}

void NetStringTable::releaseTag(uint32_t id, bool script)
{
   if (!isLive(id))
   {
      // A non-live id has no text to print, so the message gets an empty string.
      if (script)
         Con::error("removeTaggedString failed!  Ref count is already 0 for string: %s", "");
      return;
   }
   Entry& entry = mEntries[id];
   if (script)
   {
      if (entry.scriptRefCount == 0)
      {
         Con::error("removeTaggedString failed!  Ref count is already 0 for string: %s", entry.text);
         return;
      }
      --entry.scriptRefCount;
   }
   else if (entry.refCount > 0)
      --entry.refCount;
   if (entry.refCount > 0 || entry.scriptRefCount > 0)
      return;

   // Out of the live list and the hash chain; first in the free list.
   const auto self = static_cast<int32_t>(id);
   if (entry.prevLive)
      mEntries[entry.prevLive].nextLive = entry.nextLive;
   if (entry.nextLive)
      mEntries[entry.nextLive].prevLive = entry.prevLive;
   if (mNewest == self)
      mNewest = entry.prevLive;
   // Walks links by pointer so that unlinking a chain head and unlinking a later entry take the
   // same step.
   int32_t* link = &mBuckets[StringTable::hash(entry.text) % kBucketCount];
   while (*link != 0 && *link != self)
      link = &mEntries[*link].next;
   if (*link == self)
      *link = entry.next;
   // Pushed on the front of the free list, so the id freed last is handed out next.
   entry.next = mFirstFree;
   mFirstFree = self;
}

std::string NetStringTable::tagForm(uint32_t id)
{
   return "\x01" + std::to_string(id);
}

int32_t NetStringTable::idOf(const char* tag)
{
   return StrConvert::toInt(tag[0] == 1 ? tag + 1 : tag);
}

// ---- script functions -------------------------------------------------------------------

namespace
{
/// The table; before start-up made one (tools that run scripts without the
/// network) an empty one stands in.
NetStringTable& table()
{
   static NetStringTable sNone;
   return NetStringTable::get() ? *NetStringTable::get() : sNone;
}
} // namespace

// addTaggedString(text): the tag of the text, held for scripts.
EngineFunction(addTaggedString, const char*, 1, 1)
{
   // Interning adds an engine reference, the script hold adds a script one, and the release drops
   // the engine one. A new text ends with counts 0 and 1 and stays live. If the release came
   // before the hold, the new entry would be freed at once.
   const uint32_t id = table().internTag(args.text(0));
   table().holdTagForScript(id);
   table().releaseTag(id, false);
   return Con::textResult(NetStringTable::tagForm(id));
}

// removeTaggedString(tag): drops one script reference.
EngineFunction(removeTaggedString, void, 1, 1)
{
   const char* tag = args.text(0);
   // The first character is skipped whatever it is; an empty tag gives id 0, which reports an
   // error.
   const int32_t id = tag[0] ? StrConvert::toInt(tag + 1) : 0;
   table().releaseTag(static_cast<uint32_t>(id), true);
}

// getTaggedString(tag): the text of a live tag, or "".
EngineFunction(getTaggedString, const char*, 1, 1)
{
   const char* text = table().tagText(static_cast<uint32_t>(NetStringTable::idOf(args.text(0))));
   return text ? text : "";
}

// buildTaggedString(format tag, arguments...): "%1" ... "%9" replaced.
EngineFunction(buildTaggedString, const char*, 1, 10)
{
   const char* format = table().tagText(static_cast<uint32_t>(NetStringTable::idOf(args.text(0))));
   if (!format)
      format = "";
   constexpr size_t kMaxResult = 511;
   std::string result;
   for (const char* at = format; *at && result.size() < kMaxResult; ++at)
   {
      if (at[0] == '%' && at[1] >= '1' && at[1] <= '9')
      {
         const int index = at[1] - '0';
         // A missing argument ends the build, as does a value that would push the result past 511
         // bytes. For "Hi %1!" with "Bob", the result is "Hi Bob!".
         if (!args.has(index))
            break;
         const char* value = args.text(index);
         if (result.size() + std::strlen(value) > kMaxResult)
            break;
         result += value;
         ++at;
      }
      else
         result += *at;
   }
   return Con::textResult(result);
}
