// The single-instance check: an advisory lock on a file named after the
// window title. Only a hash of the title reaches the path, so no title can
// point the lock anywhere else.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "console/consoleLog.h"
#include "core/strConvert.h"
#include "platform/platform.h"
#include "platform/posix/posixProcess.h"

namespace
{
constexpr const char* LockPrefix = "06E4F9AC-27D4-44fc-BB9A-86540B520FAE_";

std::vector<int>& heldLocks()
{
   static std::vector<int> fds;
   return fds;
}

uint64_t fnv1a64(std::string_view text)
{
   uint64_t hash = 0xcbf29ce484222325ull;
   for (unsigned char c : text)
   {
      hash ^= c;
      hash *= 0x100000001b3ull;
   }
   return hash;
}

std::string runtimeDir()
{
   const char* dir = std::getenv("XDG_RUNTIME_DIR");
   struct stat st;
   if (dir && dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
      return dir;
   return "/tmp";
}
} // namespace

namespace Platform
{
std::string singleInstanceLockPath(std::string_view title)
{
   return StrConvert::formatString("%s/%s%016llx", runtimeDir().c_str(), LockPrefix,
      static_cast<unsigned long long>(fnv1a64(title)));
}

void releaseInstanceLocks()
{
   // Closing the descriptor drops the lock; the file stays for the next run.
   for (int fd : heldLocks())
      close(fd);
   heldLocks().clear();
}
} // namespace Platform

bool singleInstanceCheck(const char* title)
{
   std::string path = Platform::singleInstanceLockPath(title ? title : "");
   int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   if (fd < 0)
   {
      Con::warn("singleInstanceCheck: cannot open the lock file %s", path.c_str());
      return false;
   }
   if (flock(fd, LOCK_EX | LOCK_NB) != 0)
   {
      close(fd);
      return false;
   }
   heldLocks().push_back(fd);
   return true;
}
