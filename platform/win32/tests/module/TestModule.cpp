#include "TestModule.h"

#include "WinRes.h"

HMODULE TestModuleHandle() {
    return tvx::ModuleFromAddress(reinterpret_cast<const void*>(&TestModuleHandle));
}
