#pragma once
// Files and folders through the operating system: the platform file under
// every FileStream, folder scans, path creation, file times and the per-user
// data folder. Game content was made on a file system that ignores case, so
// every name given here is matched against the disk whatever its case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// An open file of the operating system. Positions and sizes are 32-bit, as
/// in every file format of the engine.
class File
{
public:
   /// The same codes as a stream's status.
   enum Status
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      IllegalCall = 3,
      Closed = 4,
      UnknownError = 5,
   };

   enum AccessMode
   {
      Read = 0,        ///< the file must exist
      Write = 1,       ///< created or truncated
      ReadWrite = 2,   ///< created when missing
      WriteAppend = 3, ///< created when missing, not truncated; the caller seeks
   };

   File() = default;
   ~File();
   File(const File&) = delete;
   File& operator=(const File&) = delete;

   /// Closes any open file first. "/" and "\" both separate folders.
   Status open(std::string_view path, AccessMode mode);
   Status close();
   bool isOpen() const { return mHandle >= 0; }
   Status getStatus() const { return mStatus; }

   uint32_t getPosition();
   /// Absolute seek; a position at or past the end gives EOS.
   Status setPosition(uint32_t position);
   uint32_t getSize();

   /// Reads up to size bytes; bytesRead receives the count. Fewer bytes than
   /// asked gives EOS.
   Status read(uint32_t size, void* destination, uint32_t* bytesRead);
   Status write(uint32_t size, const void* source, uint32_t* bytesWritten);

private:
   Status setStatusFromError(int error);

   int mHandle = -1;
   Status mStatus = Closed;
   AccessMode mMode = Read;
};

namespace Platform
{
/// One file found by a folder scan.
struct FileInfo
{
   std::string folder; ///< the scanned folder as given, then the real names of sub-folders
   std::string name;   ///< real name on disk
   uint32_t size = 0;  ///< clamped to 4 GB - 1
};

/// Recursive scan of a folder. Within a folder, entries come in a stable
/// order (case-insensitive by name) and a sub-folder is scanned where its name
/// falls. Hidden entries are not skipped; "." and ".." are. False when the
/// folder cannot be read.
bool dumpPath(std::string_view folder, std::vector<FileInfo>& files);

/// Creates every missing folder of a path up to its last "/" (the last part
/// is a file name). Errors are ignored; true when the folder exists at the end.
bool createPath(std::string_view path);

/// The working folder with "/" separators, no trailing "/".
std::string getCurrentDirectory();

/// The real spelling on disk of a path: each part that exists is matched
/// whatever its case (an exact match wins, else the first in byte order); the
/// parts that do not exist are kept as given. "\" becomes "/".
std::string resolvePath(std::string_view path);

bool isFile(std::string_view path);
bool isDirectory(std::string_view path);
/// Whether folder holds a sub-folder named name (any case).
bool isSubDirectory(std::string_view folder, std::string_view name);

/// Seconds since 1970; false when the file does not exist.
bool getFileTimes(std::string_view path, int64_t* createTime, int64_t* modifyTime);
/// The modification time in nanoseconds since 1970, with the file system's
/// full precision (a file saved in the same second as another must still
/// count as newer); false when the file does not exist.
bool getModifiedTime(std::string_view path, int64_t& nanoseconds);
/// Removes a file (or an empty folder); false when it could not.
bool removeFile(std::string_view path);
/// Renames a file, replacing any file of the new name; false when it could not.
bool renameFile(std::string_view from, std::string_view to);

/// The per-user data home: $XDG_DATA_HOME when it is absolute, else
/// ~/.local/share; the empty text when neither is known.
std::string getUserDataHome();
} // namespace Platform
