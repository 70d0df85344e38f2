#include "system/kernel/CModule.h"

#include "WinRes.h"

namespace System::Kernel {

CModule::~CModule() {
    if (m_owned) {
        FreeLibrary(m_module);
    }
}

} // namespace System::Kernel
