// Test helper: dispatches the calling thread's messages until a condition holds, waiting at most a
// bounded real time, so that a test with a socket peer never hangs.
#pragma once

#include "platform/win32/WinUser.h"

#include <chrono>
#include <functional>

namespace tvx::testing {

inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds realLimit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + realLimit;
    while (true) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (done()) {
                return true;
            }
        }
        if (done()) {
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        WaitMessageFor(static_cast<DWORD>(left.count()));
    }
}

} // namespace tvx::testing
