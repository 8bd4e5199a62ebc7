#pragma once
// Start-up shared by the fuzz targets and their seed maker: the engine's
// console and resource manager running as the player has them, a private
// folder for the files the targets write (removed at exit), and the
// in-memory log off so that millions of runs do not pile up messages. The
// working folder stays where it is: libFuzzer reads its corpus and writes its
// findings by the paths it was given.
#include <cstdint>
#include <span>
#include <string>

namespace FuzzSupport
{
/// Safe to call from every run; only the first call does the work. With
/// FUZZ_ECHO_CONSOLE set in the environment, console output goes to stderr;
/// FUZZ_WORK_DIR names the folder the private folder is made in.
void startEngine();

/// Starts the object system (classes and the simulation) on the first call
/// and shuts it down at exit, so its objects are not reported as leaks; with
/// `consoleToo` the console is shut down after it (a target whose scripts
/// leave code behind). True on the first call, for the target's own set-up.
bool startObjects(bool consoleToo = false);

/// The absolute path of a file in the private folder.
std::string privatePath(const std::string& name);

/// Writes bytes to a file (made with its folders).
bool writeFile(const std::string& path, std::span<const uint8_t> bytes);

/// Stops the run with a message: a target found a broken promise that is not
/// a sanitizer report (for example the compiler writing code its own loader
/// refuses). libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what);
} // namespace FuzzSupport
