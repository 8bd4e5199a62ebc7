/*
 * Packs named byte blobs into one archive and reads them back. The layout is a 4-byte header
 * (magic, mode, then a 16-bit little-endian directory size), the directory, and then each entry's
 * stored bytes in directory order. write always produces mode 1: each entry is zlib-compressed and
 * then XORed with a key, and the directory itself is compressed. Mode 0 keeps both raw.
 * Reader::open checks the header, parses the directory into slots whose offsets are running sums
 * of stored sizes, and keeps a view of the file that read and readAll later slice, so that span
 * must outlive the reader's use. Names are matched with backslashes and without regard to case.
 */
#include "addons/levelSetArchive.h"

#include <zlib.h>

#include <algorithm>

#include "core/memStream.h"
#include "core/strUtil.h"

namespace LevelSetArchive
{
namespace
{
// One magic byte, one mode byte and two bytes of directory size.
constexpr uint32_t kHeaderSize = 4;
// D of 9 or less cannot hold even one entry's directory.
constexpr uint32_t kMinDirectorySize = 10;
// The largest directory the 16-bit count and 255-byte names allow.
constexpr uint32_t kMaxDirectorySize = 3 + 65535u * (1 + 255 + 8);

// XORs every byte with the key repeated over the data: with a key of length 3, byte 3 uses key[0]
// again. Applying it twice restores the bytes, so write and read share this call. An empty key
// leaves the bytes unchanged.
void scramble(std::vector<uint8_t>& bytes, std::string_view key)
{
   if (key.empty())
      return;
   for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] ^= static_cast<uint8_t>(key[i % key.size()]);
}

/// Inflates a whole zlib stream into exactly `size` bytes: false when it
/// ends early, holds more, or is damaged.
bool inflateExact(std::span<const uint8_t> in, uint32_t size, std::vector<uint8_t>& out)
{
   out.assign(size, 0);
   z_stream z{};
   if (inflateInit(&z) != Z_OK)
      return false;
   z.next_in = const_cast<Bytef*>(in.data());
   z.avail_in = static_cast<uInt>(in.size());
   uint8_t spare = 0;
   // With size 0, out has no storage, so the pointer is set to spare while avail_out stays 0.
   z.next_out = size ? out.data() : &spare;
   z.avail_out = size;
   int result = inflate(&z, Z_FINISH);
   // Output is full without Z_STREAM_END, so one more call checks whether the stream really ends.
   if ((result == Z_BUF_ERROR || result == Z_OK) && z.avail_out == 0)
   {
      // Full: the stream must end here, with no byte more.
      z.next_out = &spare;
      z.avail_out = 1;
      result = inflate(&z, Z_FINISH);
      // If that extra call wrote a byte, the stream holds more than size: a 5-byte stream read as
      // size 4 fails here.
      if (z.avail_out == 0)
         result = Z_DATA_ERROR;
   }
   // The total_out check also rejects a stream that ends with fewer bytes than size.
   bool ok = result == Z_STREAM_END && z.total_out == size;
   inflateEnd(&z);
   return ok;
}

/// Inflates a zlib stream of unknown size, up to `limit` bytes, growing the
/// buffer as output arrives.
bool inflateBounded(std::span<const uint8_t> in, size_t limit, std::vector<uint8_t>& out)
{
   out.clear();
   z_stream z{};
   if (inflateInit(&z) != Z_OK)
      return false;
   z.next_in = const_cast<Bytef*>(in.data());
   z.avail_in = static_cast<uInt>(in.size());
   int result = Z_OK;
   uint8_t chunk[4096];
   while (result == Z_OK)
   {
      z.next_out = chunk;
      z.avail_out = sizeof(chunk);
      result = inflate(&z, Z_NO_FLUSH);
      size_t produced = sizeof(chunk) - z.avail_out;
      // The limit is checked before appending, so out never grows past limit.
      if (out.size() + produced > limit)
      {
         result = Z_DATA_ERROR;
         break;
      }
      out.insert(out.end(), chunk, chunk + produced);
      // No output while all input has been consumed means the stream is truncated, and Z_BUF_ERROR
      // means the same. Both end the loop as failures.
      if (result == Z_BUF_ERROR || (result == Z_OK && produced == 0 && z.avail_in == 0))
         result = Z_DATA_ERROR;
   }
   inflateEnd(&z);
   return result == Z_STREAM_END;
}

bool deflateAll(std::span<const uint8_t> in, std::vector<uint8_t>& out)
{
   uLongf size = compressBound(static_cast<uLong>(in.size()));
   out.resize(size);
   // Level 9 is the highest compression, and compressBound sizes out so the result always fits.
   if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
      return false;
   out.resize(size);
   return true;
}
} // namespace

std::string normalizeName(std::string_view name)
{
   std::string result(name);
   // Turns every '/' into a backslash, so names written with either separator match.
   std::replace(result.begin(), result.end(), '/', '\\');
   return result;
}

bool Reader::open(std::span<const uint8_t> file)
{
   mFile = file;
   mEntries.clear();
   // A file that is too short, has the wrong magic or a mode above 1 fails here. mEntries is
   // already cleared, so a failed open leaves no entries.
   if (file.size() < kHeaderSize || file[0] != kMagic || file[1] > 1)
      return false;
   mMode = file[1];
   uint32_t directorySize = file[2] | (static_cast<uint32_t>(file[3]) << 8);
   // The file holds at least 4 bytes at this point, so file.size() − kHeaderSize cannot wrap.
   if (directorySize < kMinDirectorySize || directorySize > file.size() - kHeaderSize)
      return false;
   std::span<const uint8_t> stored = file.subspan(kHeaderSize, directorySize);
   std::vector<uint8_t> directory;
   if (mMode == 0)
      directory.assign(stored.begin(), stored.end());
   else if (!inflateBounded(stored, std::min<uint64_t>(kMaxDirectorySize, directorySize * kMaxInflateRatio + kInflateSlack),
                            directory) ||
            directory.size() > UINT32_MAX)
      return false;

   MemStream in(static_cast<uint32_t>(directory.size()), directory.data(), true, false);
   uint8_t version = 0;
   uint16_t count = 0;
   if (!in.read(&version) || version != kDirectoryVersion || !in.read(&count))
      return false;
   uint64_t offset = kHeaderSize + directorySize;
   // The reserve is bounded by directory.size() / 9, 9 bytes being the smallest entry (a length
   // byte, an empty name and two sizes). This keeps an inflated count from forcing a large
   // allocation.
   mEntries.reserve(std::min<size_t>(count, directory.size() / 9));
   for (uint16_t i = 0; i < count; ++i)
   {
      uint8_t length = 0;
      char name[256];
      Slot slot;
      if (!in.read(&length) || !in.readBytes(length, name) || !in.read(&slot.storedSize) || !in.read(&slot.size))
         return false;
      slot.name = normalizeName(std::string_view(name, length));
      slot.offset = static_cast<uint32_t>(offset);
      // Entries lie back to back after the directory. offset is 64-bit, so the sum cannot wrap
      // before it is compared with the file size.
      offset += slot.storedSize;
      if (offset > file.size())
         return false;
      // In mode 0 the sizes must match. In mode 1 they are capped by kMaxEntrySize and the inflate
      // ratio, which bounds what read allocates.
      if (mMode == 0 ? slot.size != slot.storedSize
                     : slot.size > kMaxEntrySize || slot.size > slot.storedSize * kMaxInflateRatio + kInflateSlack)
         return false;
      mEntries.push_back(std::move(slot));
   }
   return true;
}

int Reader::find(std::string_view name) const
{
   // A linear, case-insensitive search; when names repeat, the first match wins.
   std::string wanted = normalizeName(name);
   for (size_t i = 0; i < mEntries.size(); ++i)
      if (StrUtil::equalsNoCase(mEntries[i].name, wanted))
         return static_cast<int>(i);
   return -1;
}

bool Reader::read(size_t index, std::string_view key, std::vector<uint8_t>& out) const
{
   if (index >= mEntries.size())
      return false;
   const Slot& slot = mEntries[index];
   std::span<const uint8_t> stored = mFile.subspan(slot.offset, slot.storedSize);
   if (mMode == 0)
   {
      out.assign(stored.begin(), stored.end());
      return true;
   }
   // Copied so the key can be removed without touching the file's bytes.
   std::vector<uint8_t> compressed(stored.begin(), stored.end());
   scramble(compressed, key);
   return inflateExact(compressed, slot.size, out);
}

bool Reader::readAll(std::string_view key, std::vector<Entry>& out) const
{
   out.clear();
   out.reserve(mEntries.size());
   for (size_t i = 0; i < mEntries.size(); ++i)
   {
      Entry entry{mEntries[i].name, {}};
      // Stops at the first entry that fails, leaving out holding only the entries before it.
      if (!read(i, key, entry.data))
         return false;
      out.push_back(std::move(entry));
   }
   return true;
}

bool write(const std::vector<Entry>& entries, std::string_view key, std::vector<uint8_t>& out)
{
   // The entry count is written as 16 bits.
   if (entries.size() > 65535)
      return false;
   std::vector<std::vector<uint8_t>> stored(entries.size());
   // Three bytes for the version and count; each entry then adds 1 + name length + 8, so a
   // 5-character name adds 14.
   uint32_t directorySize = 3;
   for (size_t i = 0; i < entries.size(); ++i)
   {
      if (entries[i].name.size() > 255 || entries[i].data.size() > kMaxEntrySize ||
          !deflateAll(entries[i].data, stored[i]))
         return false;
      scramble(stored[i], key);
      directorySize += static_cast<uint32_t>(1 + entries[i].name.size() + 8);
   }

   std::vector<uint8_t> directory(directorySize);
   MemStream dir(directorySize, directory.data(), false, true);
   dir.write(kDirectoryVersion);
   dir.write(static_cast<uint16_t>(entries.size()));
   for (size_t i = 0; i < entries.size(); ++i)
   {
      // Normalizing keeps the length, so the directorySize counted above still matches.
      std::string name = normalizeName(entries[i].name);
      dir.write(static_cast<uint8_t>(name.size()));
      dir.writeBytes(static_cast<uint32_t>(name.size()), name.data());
      dir.write(static_cast<uint32_t>(stored[i].size()));
      dir.write(static_cast<uint32_t>(entries[i].data.size()));
   }
   std::vector<uint8_t> packedDirectory;
   // The compressed directory's size must fit the header's 16-bit field.
   if (!deflateAll(directory, packedDirectory) || packedDirectory.size() > 65535)
      return false;
   // Never short enough for readers to refuse: zlib adds six bytes to the
   // three-byte minimum.
   if (packedDirectory.size() < kMinDirectorySize)
      return false;

   size_t total = kHeaderSize + packedDirectory.size();
   for (const auto& data : stored)
      total += data.size();
   // Offsets and sizes are stored as 32 bits, so the whole file must fit in that range.
   if (total > UINT32_MAX)
      return false;
   out.assign(total, 0);
   MemStream file(static_cast<uint32_t>(total), out.data(), false, true);
   file.write(kMagic);
   // Always mode 1: entries are compressed, and scrambled whenever the key is not empty.
   file.write(static_cast<uint8_t>(1));
   file.write(static_cast<uint16_t>(packedDirectory.size()));
   file.writeBytes(static_cast<uint32_t>(packedDirectory.size()), packedDirectory.data());
   for (const auto& data : stored)
      file.writeBytes(static_cast<uint32_t>(data.size()), data.data());
   return true;
}
} // namespace LevelSetArchive
