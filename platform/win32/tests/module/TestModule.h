// A shared library of the tests that carries resources of its own.
#pragma once

#include "platform/win32/WinTypes.h"

// The library's own module handle.
HMODULE TestModuleHandle();
