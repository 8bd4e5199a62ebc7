// Zip archives as the resource manager meets them in a game folder: the scan
// mounts the archive, and every member it lists is opened and read through
// the stream the manager hands out (a window on stored data or the inflater),
// including a rewind and a second read that must give the same bytes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "fuzzSupport.h"

namespace
{
/// Enough to reach the inflater's refills and the end of most members
/// without letting one claimed size make a run slow.
constexpr uint32_t kMaxReadPerMember = 1u << 20;

std::vector<uint8_t> readSome(Stream& stream, uint32_t limit)
{
   std::vector<uint8_t> bytes;
   uint8_t piece[4096];
   while (bytes.size() < limit)
   {
      uint32_t want = std::min<uint32_t>(sizeof(piece), limit - static_cast<uint32_t>(bytes.size()));
      uint32_t before = stream.getPosition();
      bool ok = stream.readBytes(want, piece);
      uint32_t got = stream.getPosition() - before;
      if (got > want)
         FuzzSupport::fail("a read moved past the bytes it asked for");
      bytes.insert(bytes.end(), piece, piece + got);
      if (!ok || got == 0)
         break;
   }
   return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   static const std::string folder = FuzzSupport::privatePath("game");
   if (!FuzzSupport::writeFile(folder + "/pack.zip", std::span<const uint8_t>(data, size)))
      return 0;

   ResourceManager manager;
   manager.addDirectory(folder);
   for (ResourceEntry* entry = manager.findMatch("*"); entry; entry = manager.findMatch("*", entry))
   {
      if (!(entry->flags & ResourceEntry::EntryInZip))
         continue;
      std::unique_ptr<Stream> stream = manager.openStream(entry);
      if (!stream)
         continue;
      uint32_t limit = std::min(stream->getStreamSize(), kMaxReadPerMember);
      std::vector<uint8_t> first = readSome(*stream, limit);
      if (stream->setPosition(0) && readSome(*stream, static_cast<uint32_t>(first.size())) != first)
         FuzzSupport::fail("a member read twice gave different bytes");
   }
   return 0;
}
