#include "VersionedModule.h"

#include "WinRes.h"

HMODULE VersionedModuleHandle() {
    return tvx::ModuleFromAddress(reinterpret_cast<const void*>(&VersionedModuleHandle));
}
