/*
 * Tests the per-title single-instance lock. PrivateRuntimeDir points XDG_RUNTIME_DIR at a fresh
 * temporary folder so lock files land there. On destruction it releases the locks, deletes the
 * folder and restores the variable. One test checks that a title can be claimed once until the
 * locks are released; the other checks that the lock path stays in that folder whatever the title
 * holds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/posix/posixProcess.h"

namespace
{
// Points the lock files at a private runtime folder for the test's life.
class PrivateRuntimeDir
{
public:
   PrivateRuntimeDir()
   {
      const char* old = std::getenv("XDG_RUNTIME_DIR");
      mHadOld = old != nullptr;
      if (old)
         mOld = old;
      // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array.
      char pattern[] = "/tmp/platformLockTest.XXXXXX";
      mDir = mkdtemp(pattern);
      setenv("XDG_RUNTIME_DIR", mDir.c_str(), 1);
   }
   ~PrivateRuntimeDir()
   {
      Platform::releaseInstanceLocks();
      std::filesystem::remove_all(mDir);
      if (mHadOld)
         setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
      else
         unsetenv("XDG_RUNTIME_DIR");
   }
   const std::string& dir() const { return mDir; }

private:
   std::string mDir;
   std::string mOld;
   bool mHadOld = false;
};
} // namespace

TEST(SingleInstance, SecondCheckForTheSameTitleFailsUntilTheLockIsReleased)
{
   PrivateRuntimeDir runtime;
   EXPECT_TRUE(singleInstanceCheck("My Game"));
   // A second claim from the same process fails, while a different title gets its own lock.
   EXPECT_FALSE(singleInstanceCheck("My Game"));
   EXPECT_TRUE(singleInstanceCheck("Another Game"));

   Platform::releaseInstanceLocks();
   EXPECT_TRUE(singleInstanceCheck("My Game"));
}

TEST(SingleInstance, TitleNeverReachesTheLockPath)
{
   PrivateRuntimeDir runtime;
   const char* title = "x/../../etc/passwd";
   std::string path = Platform::singleInstanceLockPath(title);
   std::filesystem::path p(path);
   EXPECT_EQ(p.parent_path().string(), runtime.dir());
   // The file name starts with a fixed prefix and keeps neither the "/../" steps nor the word at
   // the end of the title, yet titles differing in one letter still get different paths.
   EXPECT_EQ(p.filename().string().rfind("06E4F9AC-27D4-44fc-BB9A-86540B520FAE_", 0), 0u);
   EXPECT_EQ(path.find("/../"), std::string::npos);
   EXPECT_EQ(path.find("passwd"), std::string::npos);
   EXPECT_NE(path, Platform::singleInstanceLockPath("x/../../etc/passwe"));

   ASSERT_TRUE(singleInstanceCheck(title));
   EXPECT_TRUE(std::filesystem::exists(path));
}
