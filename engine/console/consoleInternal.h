#pragma once
// Variables, namespaces and packages: the structures the compiler and the
// interpreter build on, each in its own header.
#include "console/consoleNamespace.h"
#include "console/scriptState.h"
#include "console/variableTable.h"

namespace Con
{
/// What $Con::File and $Con::Root hold now: the interpreter keeps them
/// current without looking them up on every call.
const char* currentFileVariable();
const char* currentRootVariable();
} // namespace Con
