#pragma once
// Process-level services of the POSIX backend used by the pump and shutdown.
namespace Platform
{
/// Collects browser launchers that have finished, so none stays a zombie.
void reapChildProcesses();
/// Gives up every lock taken by singleInstanceCheck.
void releaseInstanceLocks();
} // namespace Platform
