/*
 * Parses a zip archive's end record and central directory into Member records, checking every
 * offset and size against the stream before using it. readDirectory refuses the whole archive on
 * structural damage and puts the text in reason. It only skips single members that are folders,
 * that use another method, or that fail the name, encryption, range or size checks, and it logs
 * those. findMemberData later reads a member's local header to find where its data starts, since
 * that header's name and extra lengths are known only there.
 */
#include "core/zipArchive.h"

#include "console/consoleLog.h"
#include "console/escapes.h"
#include "core/stream.h"

namespace
{
constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
/// Deflate cannot expand data by more than about 1032:1; a member that
/// claims more is lying about its size.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint16_t kFlagEncrypted = 1;

// Always returns false, so a failure reads as return fail(...); a null reason is allowed.
bool fail(std::string* reason, const char* text)
{
   if (reason)
      *reason = text;
   return false;
}
} // namespace

bool ZipArchive::isSafeName(std::string_view name)
{
   if (name.empty() || name.size() > kMaxNameLength || name[0] == '/')
      return false;
   // A ':' as second character is taken as a drive letter, as in "c:/x".
   if (name.size() >= 2 && name[1] == ':')
      return false;
   size_t start = 0;
   // Using <= lets a trailing slash produce a final empty part: for "a/", the part "a" ends at 1,
   // start becomes 2, which equals the size, and the empty part refuses the name.
   while (start <= name.size())
   {
      size_t end = name.find('/', start);
      if (end == std::string_view::npos)
         end = name.size();
      std::string_view part = name.substr(start, end - start);
      if (part.empty() || part == "." || part == "..")
         return false;
      start = end + 1;
   }
   for (char c : name)
      if (static_cast<unsigned char>(c) < 32)
         return false;
   return true;
}

bool ZipArchive::readDirectory(Stream& archive, std::string_view archiveName, std::vector<Member>& members,
                               std::string* reason)
{
   // members is cleared first and filled only at the very end, so after any failure the caller
   // sees an empty list.
   members.clear();
   uint32_t size = archive.getStreamSize();
   if (size < kEndRecordSize)
      return fail(reason, "too small to be a zip archive");
   // The end record is looked for only at exactly size - 22, so a trailing archive comment moves
   // it out of reach.
   if (!archive.setPosition(size - kEndRecordSize))
      return fail(reason, "cannot seek to the end record");

   uint32_t signature = 0, directorySize = 0, directoryOffset = 0;
   uint16_t thisDisk = 0, directoryDisk = 0, entriesHere = 0, totalEntries = 0, commentLength = 0;
   if (!archive.read(&signature) || !archive.read(&thisDisk) || !archive.read(&directoryDisk) ||
       !archive.read(&entriesHere) || !archive.read(&totalEntries) || !archive.read(&directorySize) ||
       !archive.read(&directoryOffset) || !archive.read(&commentLength))
      return fail(reason, "cannot read the end record");
   if (signature != kEndRecordSignature)
      return fail(reason, "no end record in the last 22 bytes (archives with a comment are not supported)");
   if (thisDisk != directoryDisk || entriesHere != totalEntries)
      return fail(reason, "multi-part archives are not supported");
   uint32_t directoryEnd = size - kEndRecordSize;
   // Written as a subtraction so that offset plus size cannot wrap; the directory must end at or
   // before the end record.
   if (directoryOffset > directoryEnd || directorySize > directoryEnd - directoryOffset)
      return fail(reason, "the central directory lies outside the file");
   // Each entry needs at least 46 bytes, so a count that cannot fit is refused before reserve
   // allocates for it; the product is taken in 64 bits.
   if (static_cast<uint64_t>(totalEntries) * kCentralHeaderSize > directorySize)
      return fail(reason, "the entry count does not fit the central directory");

   uint32_t end = directoryOffset + directorySize;
   uint32_t pos = directoryOffset;
   std::vector<Member> found;
   found.reserve(totalEntries);
   for (uint32_t i = 0; i < totalEntries; ++i)
   {
      // The stream is repositioned for every header because only the name is read below, which
      // leaves the extra field and comment unread; pos, not the stream, tracks where the next
      // header starts.
      if (end - pos < kCentralHeaderSize || !archive.setPosition(pos))
         return fail(reason, "a central directory header runs past the directory's end");
      uint16_t madeBy, needed, flags, method, time, date, nameLength, extraLength, fileCommentLength, diskStart,
         internalAttributes;
      uint32_t crc, compressedSize, uncompressedSize, externalAttributes, localOffset;
      if (!archive.read(&signature) || !archive.read(&madeBy) || !archive.read(&needed) || !archive.read(&flags) ||
          !archive.read(&method) || !archive.read(&time) || !archive.read(&date) || !archive.read(&crc) ||
          !archive.read(&compressedSize) || !archive.read(&uncompressedSize) || !archive.read(&nameLength) ||
          !archive.read(&extraLength) || !archive.read(&fileCommentLength) || !archive.read(&diskStart) ||
          !archive.read(&internalAttributes) || !archive.read(&externalAttributes) || !archive.read(&localOffset))
         return fail(reason, "cannot read a central directory header");
      if (signature != kCentralHeaderSignature)
         return fail(reason, "bad central directory header signature");
      // Computed in 64 bits so that 46 plus three 16-bit lengths cannot wrap before being compared
      // with what remains of the directory.
      uint64_t recordSize = uint64_t(kCentralHeaderSize) + nameLength + extraLength + fileCommentLength;
      if (recordSize > end - pos)
         return fail(reason, "a central directory header runs past the directory's end");
      std::string name(nameLength, '\0');
      if (nameLength && !archive.readBytes(nameLength, name.data()))
         return fail(reason, "cannot read a member name");
      // pos advances before any of the skips below, so a folder or a rejected member still moves
      // on to the next header.
      pos += static_cast<uint32_t>(recordSize);

      if (!name.empty() && name.back() == '/' && compressedSize == 0 && uncompressedSize == 0)
         continue; // a folder
      // Backslashes become slashes before the safety check, so a name like a\..\b is caught by its
      // ".." part.
      for (char& c : name)
         if (c == '\\')
            c = '/';
      if (method != MethodStored && method != MethodDeflate)
         continue;

      const char* problem = nullptr;
      // Taken in 64 bits; the data must end before the central directory starts. The local
      // header's own name and extra lengths are not known here and are checked in findMemberData.
      uint64_t dataEnd = uint64_t(localOffset) + kLocalHeaderSize + compressedSize;
      if (!isSafeName(name))
         problem = "unsafe name";
      else if (flags & kFlagEncrypted)
         problem = "encrypted";
      else if (dataEnd > directoryOffset)
         problem = "data lies outside the archive";
      else if (method == MethodStored && compressedSize != uncompressedSize)
         problem = "stored sizes disagree";
      else if (method == MethodDeflate && uncompressedSize > uint64_t(compressedSize) * kMaxDeflateRatio + 1024)
         problem = "declared size is not possible";
      if (problem)
      {
         // The archive name is a string_view, hence %.*s with its size; the member name may hold
         // control bytes and is escaped before logging.
         Con::error("Zip archive '%.*s': member '%s' skipped (%s).", static_cast<int>(archiveName.size()),
                    archiveName.data(), expandEscape(name).c_str(), problem);
         continue;
      }
      found.push_back(Member{std::move(name), method, crc, compressedSize, uncompressedSize, localOffset});
   }
   members = std::move(found);
   return true;
}

bool ZipArchive::findMemberData(Stream& archive, const Member& member, uint32_t* dataStart)
{
   uint32_t size = archive.getStreamSize();
   // The first test keeps size - offset from wrapping; the 30-byte header must fit after the
   // offset.
   if (member.localHeaderOffset > size || size - member.localHeaderOffset < kLocalHeaderSize ||
       !archive.setPosition(member.localHeaderOffset))
      return false;
   uint32_t signature, crc, compressedSize, uncompressedSize;
   uint16_t version, flags, method, time, date, nameLength, extraLength;
   if (!archive.read(&signature) || !archive.read(&version) || !archive.read(&flags) || !archive.read(&method) ||
       !archive.read(&time) || !archive.read(&date) || !archive.read(&crc) || !archive.read(&compressedSize) ||
       !archive.read(&uncompressedSize) || !archive.read(&nameLength) || !archive.read(&extraLength))
      return false;
   if (signature != kLocalHeaderSignature)
      return false;
   // The central directory's sizes are the ones trusted: a local header may
   // leave them to a trailing data descriptor.
   uint64_t start = uint64_t(member.localHeaderOffset) + kLocalHeaderSize + nameLength + extraLength;
   // In 64 bits, since the offset, 30, two 16-bit lengths and the size can together exceed 32
   // bits; the data must end within the stream.
   if (start + member.compressedSize > size)
      return false;
   *dataStart = static_cast<uint32_t>(start);
   return true;
}
