#pragma once
// The hosting script's list of banned players: an id and an address each,
// banned for good or until a wall-clock moment. Scripts reach the one list
// through the BanList namespace (BanList::add(...)) and save it as a script
// of BanList::addAbsolute calls that rebuilds it when executed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/simBase.h"

class BanList : public SimObject
{
   DECLARE_CONOBJECT(BanList, SimObject);

public:
   struct Entry
   {
      int32_t id;
      std::string address;
      uint32_t until; ///< seconds since 1970; 0 = for good
   };

   /// The list of the process.
   static BanList& instance();

   /// Adds or updates the ban of an id; a ban that already ended is not added
   /// and an existing entry keeps its address.
   void addAbsolute(int32_t id, std::string_view address, uint32_t until, uint32_t now);
   void removeBan(int32_t id);
   /// Drops ended bans on the way.
   bool isBanned(int32_t id, uint32_t now);
   /// Writes the list as a script; false when the file cannot be opened.
   bool exportTo(const char* fileName) const;

   const std::vector<Entry>& entries() const { return mEntries; }
   void clear() { mEntries.clear(); }

   /// The address as stored: at most 127 characters, and an "ip:" address
   /// with a port banned on every port ("ip:host:*").
   static std::string storedAddress(std::string_view address);

private:
   std::vector<Entry> mEntries;
};
