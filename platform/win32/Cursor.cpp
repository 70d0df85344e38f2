// The cursor shown: one per process, as the platform keeps one per desktop. Nothing is drawn; the
// changes are kept until a driver takes them.
#include "platform/win32/CursorLog.h"
#include "platform/win32/WinRes.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex g_cursorMutex;
HCURSOR g_cursor = nullptr;
std::vector<std::string> g_changes;

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (instance == nullptr) {
        return reinterpret_cast<HCURSOR>(const_cast<WCHAR*>(name)); // a system cursor: its id stands for it
    }
    return reinterpret_cast<HCURSOR>(FindResourceW(instance, name, RT_CURSOR));
}

HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard lock(g_cursorMutex);
    if (cursor != g_cursor) {
        g_changes.push_back(tvx::CursorName(cursor));
    }
    return std::exchange(g_cursor, cursor);
}

HCURSOR GetCursor() {
    std::lock_guard lock(g_cursorMutex);
    return g_cursor;
}

std::string tvx::CursorName(HCURSOR cursor) {
    if (cursor == LoadCursorW(nullptr, IDC_ARROW)) {
        return "arrow";
    }
    if (cursor == LoadCursorW(nullptr, IDC_WAIT)) {
        return "wait";
    }
    char text[32];
    std::snprintf(text, sizeof text, "cursor %llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(cursor)));
    return text;
}

std::vector<std::string> tvx::TakeCursorChanges() {
    std::lock_guard lock(g_cursorMutex);
    return std::exchange(g_changes, {});
}
