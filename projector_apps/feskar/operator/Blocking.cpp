/*
 * Polls a flag between short sleeps, pumping messages so that handlers on this thread can change
 * it.
 */
#include "projector_apps/feskar/operator/Blocking.h"

#include "platform/rudave/TVXProgress.h"
#include "platform/win32/Clock.h"

namespace {

bool reached(BYTE value, BYTE awaited) {
    return (value != 0) == (awaited != 0);
}

} // namespace

bool Blocking::Wait() {
    const DWORD start = GetTickCount();
    const DWORD limit = m_timeoutSeconds > 0.0 ? static_cast<DWORD>(m_timeoutSeconds * 1000.0) : 0;
    // The flag is tested before the first sleep, so one already settled returns without delay,
    // even with a zero time-out.
    do {
        if (reached(*m_flag, m_awaitedValue)) {
            return true;
        }
        Sleep(10);
        ProcessWaitingMessages();
    } while (GetTickCount() - start < limit); // unsigned: the wrap of the tick counter does no harm
    if (m_resetOnTimeout != 0) {
        *m_flag = m_awaitedValue;
    }
    return false;
}
