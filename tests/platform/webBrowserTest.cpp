/*
 * Tests openWebBrowser. Addresses it refuses make it return false and log exactly one error. An
 * accepted one runs the first xdg-open on PATH, here a shell script the test writes. That script
 * records its argument count and arguments, so the test can see the URL arrived as one argument
 * with nothing expanded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/posixProcess.h"
#include "support/consoleCapture.h"

namespace fs = std::filesystem;

TEST(WebBrowser, OnlyWebAddressesAreOpened)
{
   // Covers other schemes, near-miss scheme names, an empty string, an embedded newline and a bare
   // program path.
   const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "mailtox:a@b.c", "httpx://a", "",
      "http://a\nb", "/usr/bin/xterm"};
   for (const char* url : refused)
   {
      SCOPED_TRACE(url);
      ConsoleCapture capture;
      EXPECT_FALSE(openWebBrowser(url));
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_EQ(capture.lines()[0].level, Con::LevelError);
   }
}

TEST(WebBrowser, UrlReachesTheOpenerAsOneUntouchedArgument)
{
   // A stand-in opener on PATH records its arguments.
   fs::path dir = fs::current_path() / "platformBrowserTest";
   fs::create_directories(dir);
   fs::path out = dir / "args";
   fs::remove(out);
   {
      std::ofstream opener(dir / "xdg-open");
      // The script writes "count|arg|" to a .tmp file and then renames it, so the polling below
      // never reads a half-written file.
      opener << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
             << ".tmp\" \"" << out.string() << "\"\n";
   }
   fs::permissions(dir / "xdg-open", fs::perms::owner_all);
   std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
   setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

   const char* url = "HTTPS://example.com/a b;$(touch x)&c=`id`";
   bool started = openWebBrowser(url);
   // PATH is restored right after the call, so the script is used only for this launch.
   setenv("PATH", oldPath.c_str(), 1);
   ASSERT_TRUE(started);

   // Waits at most 500 times 10 ms, 5 seconds, for the script to run.
   for (int i = 0; i < 500 && !fs::exists(out); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   std::ifstream in(out);
   std::stringstream args;
   args << in.rdbuf();
   // "1|" shows a single argument. The spaces, ";", "$(...)" and backquotes pass through
   // unchanged, and an upper-case scheme is accepted.
   EXPECT_EQ(args.str(), std::string("1|") + url + "|");
   Platform::reapChildProcesses();
   fs::remove_all(dir);
}
