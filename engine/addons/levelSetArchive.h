#pragma once
// The level-set file (".ls"): a small archive of named entries.
//
//   u8 0xCF, u8 mode (0 stored, 1 compressed), u16 D, D bytes of directory
//   (zlib-compressed as a whole in mode 1), then the entries' data in
//   directory order.
//   Directory: u8 version 1, u16 count, per entry u8 name length, the name,
//   u32 stored size, u32 uncompressed size.
//
// In mode 1 each entry is zlib data (level 9), XORed with the archive key
// repeated over it when a key is set; the directory is never scrambled.
// Files come from other players and the service: every size is checked
// against what the file holds before anything is allocated.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace LevelSetArchive
{
constexpr uint8_t kMagic = 0xCF;
constexpr uint8_t kDirectoryVersion = 1;
/// An entry inflates to exactly its declared size, which may be at most
/// this many times its stored size (zlib's own limit) plus a little, and
/// never above kMaxEntrySize.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 1024;
constexpr uint32_t kMaxEntrySize = 64u << 20;

struct Entry
{
   std::string name;
   std::vector<uint8_t> data;
};

/// An archive read from a file's bytes. Entry data stays in the file's
/// bytes until an entry is asked for.
class Reader
{
public:
   /// False when the bytes are not a level-set file (magic, mode, D,
   /// directory, or entries that do not fit).
   bool open(std::span<const uint8_t> file);

   size_t entryCount() const { return mEntries.size(); }
   const std::string& entryName(size_t index) const { return mEntries[index].name; }
   /// Index of the entry of that name (any case), or -1.
   int find(std::string_view name) const;
   /// The entry's bytes, unscrambled with the key and inflated; false when
   /// they do not inflate to exactly the declared size.
   bool read(size_t index, std::string_view key, std::vector<uint8_t>& out) const;
   /// Every entry, decoded; false at the first that does not decode.
   bool readAll(std::string_view key, std::vector<Entry>& out) const;

private:
   struct Slot
   {
      std::string name;
      uint32_t offset = 0;
      uint32_t storedSize = 0;
      uint32_t size = 0;
   };
   std::span<const uint8_t> mFile;
   uint8_t mMode = 0;
   std::vector<Slot> mEntries;
};

/// A whole file in mode 1 with these entries; false when zlib fails or the
/// directory does not fit the 16-bit D.
bool write(const std::vector<Entry>& entries, std::string_view key, std::vector<uint8_t>& out);

/// Names are kept with "\" as the folder separator.
std::string normalizeName(std::string_view name);
} // namespace LevelSetArchive
