// The cursor shown: one per process, as the platform keeps one per desktop. Nothing is drawn.
#include "platform/win32/WinRes.h"

#include <atomic>

namespace {

std::atomic<HCURSOR> g_cursor{nullptr};

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (instance == nullptr) {
        return reinterpret_cast<HCURSOR>(const_cast<WCHAR*>(name)); // a system cursor: its id stands for it
    }
    return reinterpret_cast<HCURSOR>(FindResourceW(instance, name, RT_CURSOR));
}

HCURSOR SetCursor(HCURSOR cursor) {
    return g_cursor.exchange(cursor);
}

HCURSOR GetCursor() {
    return g_cursor.load();
}
