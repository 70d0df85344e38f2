// The modules that registered resources, for lookups by module file name (version records).
#pragma once

#include "platform/win32/WinTypes.h"

#include <vector>

namespace tvx::detail {

std::vector<HMODULE> ResourceModules();

} // namespace tvx::detail
