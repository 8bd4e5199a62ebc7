/*
 * Keeps one process-wide list of bans keyed by id. Addresses are normalized on entry, and expiry
 * is checked against a wall-clock second count the caller passes in. Script functions read the
 * clock and forward to the one instance. Ended bans are skipped on add and pruned lazily by
 * isBanned. exportTo writes each entry as a BanList::addAbsolute call, so executing the file
 * rebuilds the list.
 */
#include "game/banList.h"

#include <algorithm>
#include <ctime>

#include "console/consoleBinding.h"
#include "console/escapes.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/strUtil.h"

IMPLEMENT_CONOBJECT(BanList);

namespace
{
constexpr size_t kMaxAddress = 127;

uint32_t wallClockNow()
{
   return static_cast<uint32_t>(std::time(nullptr));
}

// Zero means for good and never ends; a ban ends only once now is past until, so until == now
// still counts as banned.
bool ended(uint32_t until, uint32_t now)
{
   return until != 0 && until < now;
}
} // namespace

BanList& BanList::instance()
{
   // Never freed: the list lives for the whole run, past the object system.
   static BanList* sList = new BanList;
   return *sList;
}

std::string BanList::storedAddress(std::string_view address)
{
   std::string stored(address.substr(0, kMaxAddress));
   if (stored.size() >= 3 && StrUtil::equalsNoCase(std::string_view(stored).substr(0, 3), "ip:"))
   {
      const size_t colon = stored.find(':', 3);
      if (colon != std::string::npos)
      {
         stored.resize(colon + 1);
         // The cut text is at most 127 characters, so the star is left off only when that colon
         // sits at the last kept position.
         if (stored.size() < kMaxAddress)
            stored += '*';
      }
   }
   return stored;
}

void BanList::addAbsolute(int32_t id, std::string_view address, uint32_t until, uint32_t now)
{
   if (ended(until, now))
      return;
   auto existing = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.id == id; });
   if (existing != mEntries.end())
   {
      existing->until = until;
      return;
   }
   mEntries.push_back({id, storedAddress(address), until});
}

void BanList::removeBan(int32_t id)
{
   auto existing = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.id == id; });
   if (existing != mEntries.end())
      mEntries.erase(existing);
}

bool BanList::isBanned(int32_t id, uint32_t now)
{
   // An index loop, because erase shifts later entries down; i is not advanced after an erase. A
   // match returns at once, so ended entries after it stay until a later call.
   for (size_t i = 0; i < mEntries.size();)
   {
      if (ended(mEntries[i].until, now))
      {
         mEntries.erase(mEntries.begin() + static_cast<ptrdiff_t>(i));
         continue;
      }
      if (mEntries[i].id == id)
         return true;
      ++i;
   }
   return false;
}

bool BanList::exportTo(const char* fileName) const
{
   char path[1024];
   if (!Con::expandScriptPath(path, sizeof(path), fileName))
      return false;
   FileStream file;
   if (!ResourceManager::get()->openFileForWrite(file, path))
      return false;
   for (const Entry& e : mEntries)
   {
      // The address is escaped: a quote in it must not end the literal.
      const std::string line = StrConvert::formatString("BanList::addAbsolute(%d, \"%s\", %d);\r\n", e.id,
                                                        expandEscape(e.address).c_str(),
                                                        static_cast<int32_t>(e.until));
      // until is written as a signed decimal; addAbsolute reads it back through getInt and casts
      // it to uint32_t, giving the same 32 bits.
      file.writeBytes(static_cast<uint32_t>(line.size()), line.data());
   }
   return true;
}

// ---- script functions -------------------------------------------------------------------

// BanList::addAbsolute(id, address, until)
EngineNamespaceFunction(BanList, addAbsolute, void, 3, 3)
{
   BanList::instance().addAbsolute(args.getInt(0), args.text(1), static_cast<uint32_t>(args.getInt(2)),
                                   wallClockNow());
}

// BanList::add(id, address, seconds): -1 seconds bans for good.
EngineNamespaceFunction(BanList, add, void, 3, 3)
{
   const int32_t seconds = args.getInt(2);
   const uint32_t now = wallClockNow();
   // Example: now 1000 and 60 seconds give until 1060; 0 seconds gives until equal to now, which
   // ended() does not yet treat as over.
   const uint32_t until = seconds == -1 ? 0 : now + static_cast<uint32_t>(seconds);
   BanList::instance().addAbsolute(args.getInt(0), args.text(1), until, now);
}

// BanList::removeBan(id, address): the address is not used.
EngineNamespaceFunction(BanList, removeBan, void, 2, 2)
{
   BanList::instance().removeBan(args.getInt(0));
}

// BanList::isBanned(id, address): the address is not compared.
EngineNamespaceFunction(BanList, isBanned, bool, 2, 2)
{
   return BanList::instance().isBanned(args.getInt(0), wallClockNow());
}

// BanList::export(file)
EngineNamespaceFunction(BanList, export, void, 1, 1)
{
   BanList::instance().exportTo(args.text(0));
}
