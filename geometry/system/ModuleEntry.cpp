// The entry point shared by the projector libraries' modules.
#include "geometry/system/CExecutable.h"

namespace System {

BOOL CExecutable::OnModuleEntry(HMODULE module, DWORD reason) {
    enum : DWORD { kProcessDetach = 0, kProcessAttach = 1, kThreadAttach = 2, kThreadDetach = 3 };
    switch (reason) {
    case kProcessAttach:
        if (!Initialize(module)) {
            return FALSE;
        }
        ++m_attachCount;
        return TRUE;
    case kThreadAttach:
        ++m_attachCount;
        return TRUE;
    case kProcessDetach:
    case kThreadDetach:
        --m_attachCount;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace System
