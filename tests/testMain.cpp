// The unit tests run with the console started, as engine code expects, each
// process in a fresh working folder of its own: CTest runs tests in parallel
// and many of them write files such as "console.log".
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <random>
#include <string>

#include "console/console.h"
#include "core/resManager.h"

namespace
{
std::filesystem::path makePrivateWorkingFolder()
{
   std::random_device seed;
   std::filesystem::path base = std::filesystem::temp_directory_path();
   for (;;)
   {
      std::filesystem::path candidate = base / ("engine-tests-" + std::to_string(seed()));
      if (std::filesystem::create_directory(candidate))
         return candidate;
   }
}
} // namespace

int main(int argc, char** argv)
{
   ::testing::InitGoogleTest(&argc, argv);
   std::filesystem::path folder = makePrivateWorkingFolder();
   std::filesystem::current_path(folder);
   // Per-user folders (game data, instance locks) stay inside it too.
   setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
   setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

   ResourceManager::create();
   Con::init();
   int result = RUN_ALL_TESTS();
   Con::shutdown();
   ResourceManager::destroy();

   std::filesystem::current_path(folder.parent_path());
   std::error_code ignored;
   std::filesystem::remove_all(folder, ignored);
   return result;
}
