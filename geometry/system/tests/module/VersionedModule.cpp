/*
 * Finds the library's module through the address of a function inside it.
 */
#include "geometry/system/tests/module/VersionedModule.h"

#include "platform/win32/WinRes.h"

HMODULE VersionedModuleHandle() {
    return tvx::ModuleFromAddress(reinterpret_cast<const void*>(&VersionedModuleHandle));
}
