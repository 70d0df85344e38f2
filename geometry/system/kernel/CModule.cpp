/*
 * Releases a module handle at the end of its object's life, if owned.
 */
#include "geometry/system/kernel/CModule.h"

#include "platform/win32/WinRes.h"

namespace System::Kernel {

CModule::~CModule() {
    if (m_owned) {
        FreeLibrary(m_module);
    }
}

} // namespace System::Kernel
