#include "fuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simManager.h"
#include "core/resManager.h"

namespace
{
std::filesystem::path sWorkFolder;

void echoToStderr(int, const char* text)
{
   std::fprintf(stderr, "%s\n", text);
}

void removeWorkFolder()
{
   std::error_code ignored;
   std::filesystem::remove_all(sWorkFolder, ignored);
}
} // namespace

namespace FuzzSupport
{
void startEngine()
{
   static bool started = false;
   if (started)
      return;
   started = true;

   // Several targets may run at once; each gets its own folder, in memory
   // when the machine has a memory file system: the zip and journal targets
   // write a file every run, and a disk-backed temporary folder makes that
   // cost more than the run itself. A run that ends in a finding never gets
   // to remove it, so a runner may name the folder to put it in
   // (FUZZ_WORK_DIR) and remove that itself.
   std::random_device seed;
   std::error_code error;
   std::filesystem::path base = "/dev/shm";
   if (const char* runnerFolder = std::getenv("FUZZ_WORK_DIR"))
      base = runnerFolder;
   else if (!std::filesystem::is_directory(base, error))
      base = std::filesystem::temp_directory_path();
   std::filesystem::create_directories(base, error);
   do
      sWorkFolder = base / ("engine-fuzz-" + std::to_string(seed()));
   while (!std::filesystem::create_directory(sWorkFolder));
   setenv("XDG_DATA_HOME", (sWorkFolder / "data").c_str(), 1);
   setenv("XDG_RUNTIME_DIR", sWorkFolder.c_str(), 1);
   std::atexit(removeWorkFolder);

   ResourceManager::create();
   Con::init();
   Con::setBoolVar("Con::logBufferEnabled", false);
   // For looking into one input: what the engine said about it.
   if (std::getenv("FUZZ_ECHO_CONSOLE"))
      Con::addOutputListener(echoToStderr);
}

bool startObjects(bool consoleToo)
{
   if (Sim::isInitialized())
      return false;
   AbstractClassRep::initializeClasses();
   Sim::init();
   if (consoleToo)
      std::atexit([] {
         Sim::shutdown();
         Con::shutdown();
      });
   else
      std::atexit([] { Sim::shutdown(); });
   return true;
}

std::string privatePath(const std::string& name)
{
   return (sWorkFolder / name).string();
}

bool writeFile(const std::string& path, std::span<const uint8_t> bytes)
{
   std::filesystem::path p(path);
   std::error_code ignored;
   if (p.has_parent_path())
      std::filesystem::create_directories(p.parent_path(), ignored);
   std::ofstream out(p, std::ios::binary | std::ios::trunc);
   out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   return out.good();
}

void fail(const char* what)
{
   std::fprintf(stderr, "fuzz target: %s\n", what);
   std::abort();
}
} // namespace FuzzSupport
