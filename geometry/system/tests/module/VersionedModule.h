// A shared library of the tests with a version record of its own.
#pragma once

#include "platform/win32/WinTypes.h"

// The library's own module handle.
HMODULE VersionedModuleHandle();
