#pragma once
// Reading the directory of a zip archive. Archives come from outside (game
// content, downloads), so every offset, size and name is checked before it is
// used; a damaged archive is refused and an unsafe member is skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Stream;

class ZipArchive
{
public:
   enum Method
   {
      MethodStored = 0,
      MethodDeflate = 8,
   };

   struct Member
   {
      std::string name; ///< "/" separated, relative, no "." or ".." parts
      uint16_t method = 0;
      uint32_t crc = 0;
      uint32_t compressedSize = 0;
      uint32_t uncompressedSize = 0;
      uint32_t localHeaderOffset = 0;
   };

   static constexpr uint32_t kEndRecordSize = 22;
   static constexpr uint32_t kCentralHeaderSize = 46;
   static constexpr uint32_t kLocalHeaderSize = 30;
   static constexpr size_t kMaxNameLength = 1023;

   /// Reads the end record from the last 22 bytes (so an archive with a
   /// comment is refused) and the central directory. Folders, members stored
   /// with other methods than stored or deflate, and unsafe members are left
   /// out; unsafe ones are reported with the archive's name. False, with the
   /// reason in `reason`, when the archive as a whole cannot be used.
   static bool readDirectory(Stream& archive, std::string_view archiveName, std::vector<Member>& members,
                             std::string* reason = nullptr);

   /// Checks a member's local header and gives the offset of its data. False
   /// when the header is not there or the data runs past the archive's end.
   static bool findMemberData(Stream& archive, const Member& member, uint32_t* dataStart);

   /// Whether a member name is a plain relative path: not empty, no leading
   /// "/" or drive letter, no empty, "." or ".." parts, no control bytes.
   static bool isSafeName(std::string_view name);
};
