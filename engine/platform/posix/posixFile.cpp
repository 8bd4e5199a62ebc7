// Files and folders on POSIX systems. Names are matched whatever their case
// so that content made on a case-insensitive system finds its files here.
#include "platform/platformFile.h"
#include "core/strUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

namespace
{
// Lowers ASCII letters only; every other byte stays as it is.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Orders names by their lowered bytes, then by length, then by raw bytes. "ABC" sorts before "abc"
// because 'A' is below 'a', so names with the same letters still get one fixed order.
bool lessNoCase(const std::string& a, const std::string& b)
{
   size_t n = std::min(a.size(), b.size());
   for (size_t i = 0; i < n; ++i)
   {
      unsigned char ca = static_cast<unsigned char>(lower(a[i]));
      unsigned char cb = static_cast<unsigned char>(lower(b[i]));
      if (ca != cb)
         return ca < cb;
   }
   if (a.size() != b.size())
      return a.size() < b.size();
   return a < b; // same letters: byte order keeps the result stable
}

std::string toSlashes(std::string_view path)
{
   std::string out(path);
   std::replace(out.begin(), out.end(), '\\', '/');
   return out;
}

// lstat succeeds on a link whose target is missing, so such a link counts as existing.
bool exists(const std::string& path)
{
   struct stat st;
   return ::lstat(path.c_str(), &st) == 0;
}

// The entries of a folder, without "." and "..", in the order the system returns them. An empty
// name lists the working folder, and a folder that cannot be opened gives an empty list.
std::vector<std::string> listFolder(const std::string& folder)
{
   std::vector<std::string> names;
   DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
   if (!dir)
      return names;
   while (dirent* e = ::readdir(dir))
   {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
         continue;
      names.emplace_back(e->d_name);
   }
   ::closedir(dir);
   return names;
}

/// The folder part of a prefix used for listing ("" for the working folder).
std::string joinPath(const std::string& prefix, std::string_view part)
{
   // "" and "a" give "a", "/" and "a" give "/a", and "x" and "a" give "x/a".
   if (prefix.empty())
      return std::string(part);
   if (prefix.back() == '/')
      return prefix + std::string(part);
   return prefix + "/" + std::string(part);
}

constexpr int kMaxScanDepth = 64;

// Lists listPath, the real path on disk, but records the files under reportFolder, the caller's
// spelling. Names are sorted with lessNoCase, so the output order does not depend on the
// directory's own order. stat follows links, so a linked folder is entered and a linked file is
// reported.
void scanFolder(const std::string& listPath, const std::string& reportFolder, std::vector<Platform::FileInfo>& files,
                std::set<std::pair<dev_t, ino_t>>& visited, int depth)
{
   std::vector<std::string> names = listFolder(listPath);
   std::sort(names.begin(), names.end(), lessNoCase);
   for (const std::string& name : names)
   {
      std::string full = joinPath(listPath, name);
      struct stat st;
      if (::stat(full.c_str(), &st) != 0)
         continue;
      if (S_ISDIR(st.st_mode))
      {
         // Links may make loops; every folder is entered once.
         if (depth >= kMaxScanDepth || !visited.insert({st.st_dev, st.st_ino}).second)
            continue;
         scanFolder(full, joinPath(reportFolder, name), files, visited, depth + 1);
      }
      else if (S_ISREG(st.st_mode))
      {
         uint64_t size = static_cast<uint64_t>(st.st_size);
         // Sizes above 4 GiB minus one are clamped to 0xFFFFFFFF.
         files.push_back(Platform::FileInfo{reportFolder, name, static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu))});
      }
   }
}
} // namespace

// ---- File ---------------------------------------------------------------------

File::~File() { close(); }

// The listed errors map to IOError and any other to UnknownError; the status is both stored and
// returned.
File::Status File::setStatusFromError(int error)
{
   switch (error)
   {
   case ENOENT:
   case ENOTDIR:
   case EMFILE:
   case ENFILE:
   case EBADF:
   case EACCES:
   case EPERM:
   case EROFS:
   case EBUSY:
   case ETXTBSY:
   case ENOSPC:
   case EDQUOT:
   case EISDIR:
      mStatus = IOError;
      break;
   default:
      mStatus = UnknownError;
      break;
   }
   return mStatus;
}

File::Status File::open(std::string_view path, AccessMode mode)
{
   // Closing first keeps a reused File from holding on to its old descriptor.
   close();
   // O_CLOEXEC keeps the descriptor out of child processes.
   int flags = O_CLOEXEC;
   switch (mode)
   {
   case Read:
      flags |= O_RDONLY;
      break;
   case Write:
      // Only Write truncates; ReadWrite and WriteAppend create a missing file but keep the content
      // of an existing one.
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
   case ReadWrite:
      flags |= O_RDWR | O_CREAT;
      break;
   case WriteAppend:
      flags |= O_WRONLY | O_CREAT;
      break;
   default:
      return mStatus = IllegalCall;
   }
   std::string real = Platform::resolvePath(path);
   // resolvePath yields "" only for an empty path, which is reported as a missing file.
   if (real.empty())
      return setStatusFromError(ENOENT);
   int fd = ::open(real.c_str(), flags, 0666);
   if (fd < 0)
      return setStatusFromError(errno);
   struct stat st;
   // A directory can be opened for reading, so it is rejected here and reported as IOError, as is
   // a failed fstat.
   if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
   {
      ::close(fd);
      return setStatusFromError(EISDIR);
   }
   ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
   mHandle = fd;
   mMode = mode;
   return mStatus = Ok;
}

File::Status File::close()
{
   if (mHandle >= 0)
   {
      ::close(mHandle);
      mHandle = -1;
   }
   return mStatus = Closed;
}

// Returns 0 when the file is closed or the position cannot be read.
uint32_t File::getPosition()
{
   if (mHandle < 0)
      return 0;
   off_t pos = ::lseek(mHandle, 0, SEEK_CUR);
   return pos < 0 ? 0 : static_cast<uint32_t>(pos);
}

File::Status File::setPosition(uint32_t position)
{
   if (mHandle < 0)
      return mStatus = Closed;
   if (::lseek(mHandle, static_cast<off_t>(position), SEEK_SET) < 0)
      return setStatusFromError(errno);
   // Reaching or passing the end is reported as EOS: with a 100-byte file, setPosition(100) gives
   // EOS and setPosition(99) gives Ok.
   return mStatus = (position >= getSize() ? EOS : Ok);
}

uint32_t File::getSize()
{
   if (mHandle < 0)
      return 0;
   struct stat st;
   if (::fstat(mHandle, &st) != 0)
      return 0;
   // Files past 4 GiB minus one report 0xFFFFFFFF.
   return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), 0xFFFFFFFFu));
}

File::Status File::read(uint32_t size, void* destination, uint32_t* bytesRead)
{
   if (bytesRead)
      *bytesRead = 0;
   if (mHandle < 0)
      return mStatus = Closed;
   if (mMode == Write || mMode == WriteAppend)
      return mStatus = IllegalCall;
   uint32_t done = 0;
   char* out = static_cast<char*>(destination);
   // Reads repeat until size bytes arrive or the file ends, and retry when a signal interrupts. A
   // short read at the end gives EOS, with bytesRead set to what arrived.
   while (done < size)
   {
      ssize_t n = ::read(mHandle, out + done, size - done);
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         if (bytesRead)
            *bytesRead = done;
         return setStatusFromError(errno);
      }
      if (n == 0)
         break;
      done += static_cast<uint32_t>(n);
   }
   if (bytesRead)
      *bytesRead = done;
   return mStatus = (done < size ? EOS : Ok);
}

File::Status File::write(uint32_t size, const void* source, uint32_t* bytesWritten)
{
   if (bytesWritten)
      *bytesWritten = 0;
   if (mHandle < 0)
      return mStatus = Closed;
   if (mMode == Read)
      return mStatus = IllegalCall;
   uint32_t done = 0;
   const char* in = static_cast<const char*>(source);
   // Partial writes are continued until every byte is written. An interrupted call is retried, and
   // any other error reports the count written so far.
   while (done < size)
   {
      ssize_t n = ::write(mHandle, in + done, size - done);
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         if (bytesWritten)
            *bytesWritten = done;
         return setStatusFromError(errno);
      }
      done += static_cast<uint32_t>(n);
   }
   if (bytesWritten)
      *bytesWritten = done;
   return mStatus = Ok;
}

// ---- folders --------------------------------------------------------------------

namespace Platform
{
// Finds the real spelling of a path on a case-sensitive system. A path that exists as given, after
// backslashes become slashes, is returned at once. Otherwise each part is kept if it exists, or
// else replaced by a case-insensitive match in its folder. Once one part has no match, it and
// every later part are kept as written. "Data\Main.cs" with "data/main.cs" on disk gives
// "data/main.cs".
std::string resolvePath(std::string_view path)
{
   std::string given = toSlashes(path);
   if (given.empty() || exists(given))
      return given;

   bool absolute = given[0] == '/';
   std::string result = absolute ? "/" : "";
   bool missing = false;
   size_t pos = absolute ? 1 : 0;
   while (pos <= given.size())
   {
      size_t end = given.find('/', pos);
      if (end == std::string::npos)
         end = given.size();
      std::string_view part(given.data() + pos, end - pos);
      pos = end + 1;
      // Empty parts from doubled slashes are dropped, so "a//b" becomes "a/b".
      if (part.empty())
         continue;
      std::string candidate = joinPath(result, part);
      // "." and ".." are kept as written and never looked up.
      if (!missing && part != "." && part != ".." && !exists(candidate))
      {
         std::vector<std::string> names = listFolder(result);
         const std::string* best = nullptr;
         // Among several names that differ only in case, the lowest in byte order wins, so the
         // choice is the same each time.
         for (const std::string& name : names)
            if (StrUtil::equalsNoCase(name, part) && (!best || name < *best))
               best = &name;
         if (best)
            candidate = joinPath(result, *best);
         else
            missing = true;
      }
      result = std::move(candidate);
   }
   // A trailing slash in the input is kept.
   if (given.back() == '/' && !result.empty() && result.back() != '/')
      result += '/';
   return result;
}

// Appends every regular file below folder to files. Returns false when the folder is not a
// directory.
bool dumpPath(std::string_view folder, std::vector<FileInfo>& files)
{
   std::string report = toSlashes(folder);
   // Trailing slashes are trimmed, but a lone "/" stays.
   while (report.size() > 1 && report.back() == '/')
      report.pop_back();
   std::string real = resolvePath(report);
   struct stat st;
   if (::stat(real.empty() ? "." : real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return false;
   // The root is marked as visited, so a link back to it is not entered again.
   std::set<std::pair<dev_t, ino_t>> visited{{st.st_dev, st.st_ino}};
   // The caller's spelling of the root is kept: it names the folder the way
   // the rest of the engine looks it up.
   scanFolder(real, report, files, visited, 0);
   return true;
}

// Creates the folders leading to a file path; the part after the last slash is the file and is not
// created. For "a/b/c.txt" it makes "a", then "a/b". A path with no slash needs no folder and
// gives true.
bool createPath(std::string_view path)
{
   std::string given = toSlashes(path);
   size_t slash = given.rfind('/');
   if (slash == std::string::npos)
      return true;
   std::string folder = resolvePath(given.substr(0, slash));
   // Starting the search at 1 skips a leading slash, so no empty name is passed. mkdir errors,
   // such as a folder that already exists, are ignored; the final check decides the result.
   for (size_t pos = folder.find('/', 1); pos != std::string::npos; pos = folder.find('/', pos + 1))
      ::mkdir(folder.substr(0, pos).c_str(), 0777);
   if (!folder.empty())
      ::mkdir(folder.c_str(), 0777);
   return folder.empty() || isDirectory(folder);
}

std::string getCurrentDirectory()
{
   // The buffer doubles from 4096 bytes while getcwd reports it too small, and the last size tried
   // is 2 MiB. Past that, or on any other error, "." is returned.
   std::vector<char> buffer(4096);
   while (!::getcwd(buffer.data(), buffer.size()))
   {
      if (errno != ERANGE || buffer.size() > (1u << 20))
         return ".";
      buffer.resize(buffer.size() * 2);
   }
   std::string dir(buffer.data());
   // Trailing slashes are trimmed, keeping "/" for the root.
   while (dir.size() > 1 && dir.back() == '/')
      dir.pop_back();
   return dir;
}

// stat follows links, so a link to a regular file counts as a file.
bool isFile(std::string_view path)
{
   struct stat st;
   std::string real = resolvePath(path);
   return !real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(std::string_view path)
{
   struct stat st;
   std::string real = resolvePath(path);
   return !real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when folder holds a directory called name in any case. Names with a separator, "." and ".."
// are refused, so only a direct child can match. Entries that differ only in case are each checked
// until one is a directory.
bool isSubDirectory(std::string_view folder, std::string_view name)
{
   if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos)
      return false;
   std::string base = resolvePath(folder);
   for (const std::string& entry : listFolder(base))
   {
      if (!StrUtil::equalsNoCase(entry, name))
         continue;
      struct stat st;
      if (::stat(joinPath(base, entry).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
         return true;
   }
   return false;
}

bool getModifiedTime(std::string_view path, int64_t& nanoseconds)
{
   struct stat st;
   std::string real = resolvePath(path);
   if (real.empty() || ::stat(real.c_str(), &st) != 0)
      return false;
   // Seconds and nanoseconds combine into one count: 2 s and 5 ns give 2000000005.
   nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
   return true;
}

bool removeFile(std::string_view path)
{
   // remove deletes a file or an empty folder.
   std::string real = resolvePath(path);
   return !real.empty() && ::remove(real.c_str()) == 0;
}

bool renameFile(std::string_view from, std::string_view to)
{
   std::string realFrom = resolvePath(from);
   // A target that does not exist yet keeps its unmatched parts as written, after any folders
   // found case-insensitively.
   std::string realTo = resolvePath(to);
   return !realFrom.empty() && !realTo.empty() && ::rename(realFrom.c_str(), realTo.c_str()) == 0;
}

bool getFileTimes(std::string_view path, int64_t* createTime, int64_t* modifyTime)
{
   struct stat st;
   std::string real = resolvePath(path);
   if (real.empty() || ::stat(real.c_str(), &st) != 0)
      return false;
   // POSIX keeps no creation time; the last status change is the nearest.
   if (createTime)
      *createTime = static_cast<int64_t>(std::min(st.st_ctime, st.st_mtime));
   if (modifyTime)
      *modifyTime = static_cast<int64_t>(st.st_mtime);
   return true;
}

// XDG_DATA_HOME is used only when it is an absolute path. Otherwise "/.local/share" is added to
// the home folder, taken from HOME, or from the password entry when HOME is unset or empty.
// Returns "" when no home is known.
std::string getUserDataHome()
{
   const char* xdg = std::getenv("XDG_DATA_HOME");
   if (xdg && xdg[0] == '/')
      return xdg;
   const char* home = std::getenv("HOME");
   if (!home || !home[0])
   {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
   }
   if (!home || !home[0])
      return "";
   std::string base(home);
   // A home of "/home/u/" gives "/home/u/.local/share".
   while (base.size() > 1 && base.back() == '/')
      base.pop_back();
   return base + "/.local/share";
}
} // namespace Platform
