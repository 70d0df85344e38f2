// The entry point shared by the projector libraries' modules.
#include "geometry/system/CExecutable.h"

namespace System {

// Processes and threads share one counter: a process attach and two thread attaches give 3, and
// one thread detach brings it to 2.
BOOL CExecutable::OnModuleEntry(HMODULE module, DWORD reason) {
    enum : DWORD {
        kEntryProcessDetach = 0,
        kEntryProcessAttach = 1,
        kEntryThreadAttach = 2,
        kEntryThreadDetach = 3
    };
    switch (reason) {
    case kEntryProcessAttach:
        // Initialize comes before the increment, so a failed attach leaves the count as it was.
        if (!Initialize(module)) {
            return FALSE;
        }
        ++m_attachCount;
        return TRUE;
    case kEntryThreadAttach:
        ++m_attachCount;
        return TRUE;
    case kEntryProcessDetach:
    case kEntryThreadDetach:
        --m_attachCount;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace System
