#include "platform/win32/WinGdi.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinUser.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<HFONT, LOGFONTW> g_fonts;
std::uintptr_t g_nextFont = 0x20010;

// Device contexts carry no state: every one stands for the same 96-dpi virtual screen.
HDC const kScreenDc = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x30010));

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    const HFONT handle = reinterpret_cast<HFONT>(g_nextFont);
    g_nextFont += 4;
    g_fonts.emplace(handle, *font);
    return handle;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    std::lock_guard lock(g_mutex);
    const auto it = g_fonts.find(static_cast<HFONT>(object));
    if (it == g_fonts.end()) {
        return 0;
    }
    constexpr int kFontSize = static_cast<int>(sizeof(LOGFONTW));
    if (buffer == nullptr) {
        return kFontSize;
    }
    const int copied = size < kFontSize ? size : kFontSize;
    if (copied <= 0) {
        return 0;
    }
    std::memcpy(buffer, &it->second, static_cast<std::size_t>(copied));
    return copied;
}

BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard lock(g_mutex);
    return g_fonts.erase(static_cast<HFONT>(object)) != 0 ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
    return hwnd == nullptr || IsWindow(hwnd) ? kScreenDc : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
    return dc == kScreenDc ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index) {
    if (dc != kScreenDc) {
        return 0;
    }
    return index == LOGPIXELSX || index == LOGPIXELSY ? kScreenDpi : 0;
}
