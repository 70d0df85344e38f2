// The wait of every Operator command: polls a pending flag, dispatching the thread's messages
// (socket notifications, host packets, timers, buttons) every 10 ms on the replaceable clock,
// until the flag holds the awaited value or the time-out passes.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/win32/WinTypes.h"

class Blocking : public CObject {
public:
    Blocking(double timeoutSeconds, BYTE* flag, BYTE awaitedValue = 0, BYTE resetOnTimeout = 1)
        : m_timeoutSeconds(timeoutSeconds), m_flag(flag), m_awaitedValue(awaitedValue),
          m_resetOnTimeout(resetOnTimeout) {}

    // True when the flag reached the awaited value (compared as zero or nonzero), false on time-out;
    // a timed-out wait with m_resetOnTimeout set puts the awaited value into the flag.
    bool Wait();

    double m_timeoutSeconds;
    BYTE* m_flag;
    BYTE m_awaitedValue;
    BYTE m_resetOnTimeout;
};
