/*
 * Takes a port's mutex on construction and gives it back at most once, by Release or the
 * destructor. A port without a mutex counts as not held, so callers give up.
 */
#include "projector/device/BusHold.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"

namespace Quorix::Device {

BusHold::BusHold(Port::IPort& port) {
    Port::CMutex* mutex = port.GetMutex();
    if (mutex == nullptr) {
        return;
    }
    m_handle = mutex->GetHandle();
    const DWORD result = WaitForSingleObject(m_handle, kWaitMs);
    if (result != WAIT_OBJECT_0) {
        SetLastError(result);
        return;
    }
    m_held = true;
}

bool BusHold::Release() {
    if (!m_held) {
        return false;
    }
    // Cleared before releasing, so the destructor's later call does nothing.
    m_held = false;
    return ReleaseMutex(m_handle) != FALSE;
}

} // namespace Quorix::Device
