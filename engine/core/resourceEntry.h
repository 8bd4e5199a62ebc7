#pragma once
// One file the resource manager knows: a loose file on disk, a member of a
// mounted zip archive, or a file the program wrote or registered.
#include <cstdint>
#include <memory>
#include <string>

#include "core/resourceInstance.h"
#include "core/stringTable.h"

class ResourceEntry
{
public:
   enum Flags : uint32_t
   {
      EntryInZip = 1,
      EntryOnDisk = 2,
      EntryKnown = 4,
   };

   uint32_t flags = EntryKnown;
   /// Folder part of the path, "/" separated, no trailing "/"; none for files
   /// of the working folder. Interned without regard to case.
   InternedString path = nullptr;
   InternedString name = nullptr;
   /// For zip members: the archive's folder and file name.
   InternedString zipPath = nullptr;
   InternedString zipName = nullptr;
   /// The real spelling on disk of the loose file, or of the archive that
   /// holds the member; this is what is opened.
   std::string diskPath;
   /// For zip members: offset of the local header in the archive.
   uint32_t fileOffset = 0;
   /// Bytes of content (uncompressed for zip members).
   uint32_t fileSize = 0;
   uint32_t compressedSize = 0;
   /// For zip members: 0 stored, 8 deflate.
   uint16_t zipMethod = 0;
   std::unique_ptr<ResourceInstance> instance;
   int32_t lockCount = 0;
   /// CRC of the content when computed, else 0xFFFFFFFF.
   uint32_t crc = 0xFFFFFFFFu;

   /// "path/name", or the name alone for files of the working folder.
   std::string getFullPath() const
   {
      return path ? std::string(path) + "/" + name : std::string(name);
   }

private:
   friend class ResourceManager;
   // All entries, newest first.
   ResourceEntry* mPrev = nullptr;
   ResourceEntry* mNext = nullptr;
   // Unlocked entries whose instance a purge may free, most recent first.
   ResourceEntry* mPrevTimeout = nullptr;
   ResourceEntry* mNextTimeout = nullptr;
   bool mOnTimeoutList = false;
};
