/*
 * Looks up the module by the address of a function inside this library.
 */
#include "platform/win32/tests/module/TestModule.h"

#include "platform/win32/WinRes.h"

HMODULE TestModuleHandle() {
    return tvx::ModuleFromAddress(reinterpret_cast<const void*>(&TestModuleHandle));
}
