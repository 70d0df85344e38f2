/*
 * MessageBeep stores each type under the mutex, then calls the observer; TakeBeeps swaps the list
 * out, so a beep is returned once.
 */
#include "platform/win32/BeepLog.h"

#include "platform/win32/WinUser.h"

#include <mutex>

namespace tvx {
namespace {

std::mutex g_mutex;
std::vector<UINT> g_beeps;
BeepObserver g_observer;

} // namespace

void SetBeepObserver(BeepObserver observer) {
    const std::lock_guard lock(g_mutex);
    g_observer = std::move(observer);
}

std::vector<UINT> TakeBeeps() {
    const std::lock_guard lock(g_mutex);
    std::vector<UINT> beeps;
    beeps.swap(g_beeps);
    return beeps;
}

} // namespace tvx

BOOL MessageBeep(UINT type) {
    tvx::BeepObserver observer;
    {
        const std::lock_guard lock(tvx::g_mutex);
        tvx::g_beeps.push_back(type);
        // Copied here and called after unlocking, so an observer may call TakeBeeps without
        // deadlock.
        observer = tvx::g_observer;
    }
    if (observer) {
        observer(type);
    }
    return TRUE;
}
