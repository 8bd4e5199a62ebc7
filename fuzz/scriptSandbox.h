#pragma once
// A sandbox for running hostile script code in a fuzz target. Only a fixed
// set of engine functions and methods stays callable (text, math, packages,
// variables and the object system's own methods: nothing that touches files,
// the window, the network, the clock or the process, and nothing that runs
// text as script), and only a fixed set of classes can be instantiated.
// Only code whose jumps all go forward runs, in the top level and in every
// function body; every run gets a budget of steps (completed calls and
// created objects), and once it is spent script function bodies stop
// running and creation fails. So every run ends, and a loop or a recursion
// in an input is no finding.
//
// After each run the console and the object system go back to the state
// they had when the sandbox started (functions, packages, namespace links,
// variables, objects), so an input replayed from a saved corpus does what it
// did when the fuzzer found it.
#include <cstdint>
#include <span>
#include <string>

#include "core/stringTable.h"

namespace ScriptSandbox
{
/// Once, after FuzzSupport::startEngine: starts the object system, removes
/// the unsafe engine commands and takes the snapshot runs return to.
void start();

/// Arms the step budget of the next run.
void beginRun(uint32_t budget);

/// Loads one compiled unit (the bytes after the version word), verifies it
/// and, when every jump goes forward, runs its top-level code, whose result
/// text goes to `result` when given. False when the unit was refused. Units
/// run in one run share functions, objects and variables, as the units of
/// one game do.
bool runCompiled(InternedString fileName, std::span<const uint8_t> unit, std::string* result = nullptr);

/// Whether the budget ran out during the run.
bool budgetSpent();

/// Stops script code, deletes every object and restores the snapshot.
void endRun();
} // namespace ScriptSandbox
