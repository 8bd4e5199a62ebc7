// Opens web pages and mail addresses with the desktop's own handler. The URL
// is handed over as one argument (no shell), and only web and mail addresses
// are accepted, so a script cannot make this start programs or open local
// files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/consoleLog.h"
#include "platform/platform.h"
#include "platform/posix/posixProcess.h"

extern char** environ;

namespace
{
constexpr const char* Opener = "xdg-open";

std::vector<pid_t>& launchers()
{
   static std::vector<pid_t> pids;
   return pids;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
   return text.size() >= prefix.size() &&
          std::equal(prefix.begin(), prefix.end(), text.begin(),
             [](char p, char t) { return p == std::tolower(static_cast<unsigned char>(t)); });
}

bool isWebUrl(std::string_view url)
{
   if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://") && !startsWithNoCase(url, "mailto:"))
      return false;
   return std::none_of(url.begin(), url.end(), [](char c) {
      auto u = static_cast<unsigned char>(c);
      return u < 0x20 || u == 0x7f;
   });
}
} // namespace

namespace Platform
{
void reapChildProcesses()
{
   auto& pids = launchers();
   pids.erase(std::remove_if(pids.begin(), pids.end(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
      pids.end());
}
} // namespace Platform

bool openWebBrowser(const char* url)
{
   if (!url || !isWebUrl(url))
   {
      Con::error("openWebBrowser: only http://, https:// and mailto: addresses can be opened (%s)", url ? url : "");
      return false;
   }

   posix_spawn_file_actions_t actions;
   posix_spawnattr_t attr;
   posix_spawn_file_actions_init(&actions);
   posix_spawnattr_init(&attr);
   // Its own session, and no share in our terminal's input.
   posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
   posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

   char* argv[] = {const_cast<char*>(Opener), const_cast<char*>(url), nullptr};
   pid_t pid = 0;
   int rc = posix_spawnp(&pid, Opener, &actions, &attr, argv, environ);
   posix_spawnattr_destroy(&attr);
   posix_spawn_file_actions_destroy(&actions);
   if (rc != 0)
   {
      Con::error("openWebBrowser: cannot start %s: %s", Opener, std::strerror(rc));
      return false;
   }
   launchers().push_back(pid);
   return true;
}
