/*
 * Rounds seconds up to whole milliseconds and waits that long, either asleep on the current clock
 * or in a message loop that a thread timer ends.
 */
#include "platform/rudave/Delay.h"

#include "platform/win32/Clock.h"
#include "platform/win32/WinUser.h"

#include <cmath>

void Delay(double seconds, int pump) {
    const double ms = std::ceil(seconds * 1000.0);
    // Written as a negation so that a NaN returns here too.
    if (!(ms > 0.0)) {
        return;
    }
    // Capped before the cast, which is undefined for a double beyond DWORD's range.
    const DWORD wait = ms >= 4.0e9 ? 4000000000u : static_cast<DWORD>(ms);
    if (pump == 0) {
        tvx::CurrentClock().SleepMs(wait);
        return;
    }
    const UINT_PTR timer = SetTimer(nullptr, 0, wait, nullptr);
    MSG msg;
    while (true) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // GetMessageW has already removed the quit message; posting it again lets the caller's
            // loop end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0 || (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer)) {
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, timer);
}
