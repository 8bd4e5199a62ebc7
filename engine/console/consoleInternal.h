#pragma once
// Variables, namespaces and packages: the structures the compiler and the
// interpreter build on, each in its own header.
#include "console/consoleNamespace.h"
#include "console/scriptState.h"
#include "console/variableTable.h"
