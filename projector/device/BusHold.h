// Holds a port's bus mutex for one exchange: waits at most 1000 ms for it and releases it on every
// path. A failed wait leaves the wait's result as the thread's last error.
#pragma once

#include "platform/quorix/QuorixPort.h"

namespace Quorix::Device {

class BusHold {
public:
    static constexpr DWORD kWaitMs = 1000;

    explicit BusHold(Port::IPort& port);
    ~BusHold() { Release(); }
    BusHold(const BusHold&) = delete;
    BusHold& operator=(const BusHold&) = delete;

    bool IsHeld() const { return m_held; }
    // Gives the mutex back now; false when it was not held or releasing failed.
    bool Release();

private:
    HANDLE m_handle = nullptr;
    bool m_held = false;
};

} // namespace Quorix::Device
