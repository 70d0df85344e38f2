/*
 * Keeps the fonts and pens that callers create as numbered handles in process-wide tables, without
 * drawing anything. Fonts keep their description so that it can be read back, while pens are only
 * remembered as existing. Both kinds draw on allowances that can make creation fail on demand, and
 * one mutex guards tables, counters and allowances. Bitmaps live elsewhere, so the shared object
 * calls try those first.
 */
#include "platform/win32/WinGdi.h"

#include "platform/win32/GdiFailures.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/Bitmaps.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

std::mutex g_mutex;
std::map<HFONT, LOGFONTW> g_fonts;
std::set<HPEN> g_pens;
std::uintptr_t g_nextFont = 0x20010;
std::uintptr_t g_nextPen = 0x50010;
int g_fontsLeft = -1; // creations that may still succeed; -1 for all
int g_pensLeft = -1;

// Takes one creation from the allowance (the mutex held); false when it is used up.
bool allowCreation(int& left) {
    if (left == 0) {
        return false;
    }
    if (left > 0) {
        --left;
    }
    return true;
}

// Device contexts carry no state: every one stands for the same 96-dpi virtual screen.
HDC const kScreenDc = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x30010));

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    // A refused creation uses up no handle value.
    if (!allowCreation(g_fontsLeft)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const HFONT handle = reinterpret_cast<HFONT>(g_nextFont);
    g_nextFont += 4;
    g_fonts.emplace(handle, *font);
    return handle;
}

// Style, width and colour are dropped; no call here can read them back from a pen.
HPEN CreatePen(int, int, COLORREF) {
    std::lock_guard lock(g_mutex);
    if (!allowCreation(g_pensLeft)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const HPEN handle = reinterpret_cast<HPEN>(g_nextPen);
    g_nextPen += 4;
    g_pens.insert(handle);
    return handle;
}

void tvx::FailGdiCreationAfter(int fonts, int pens) {
    std::lock_guard lock(g_mutex);
    g_fontsLeft = fonts;
    g_pensLeft = pens;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    // Asked before the mutex is taken; an empty result means the object is not a bitmap and the
    // font table decides. A pen ends up with 0.
    if (const std::optional<int> bitmap = tvx::detail::BitmapObject(object, size, buffer)) {
        return *bitmap;
    }
    std::lock_guard lock(g_mutex);
    const auto it = g_fonts.find(static_cast<HFONT>(object));
    if (it == g_fonts.end()) {
        return 0;
    }
    constexpr int kFontSize = static_cast<int>(sizeof(LOGFONTW));
    // A null buffer asks for the size needed, whatever size was passed.
    if (buffer == nullptr) {
        return kFontSize;
    }
    // A smaller buffer gets just the leading bytes of the description, and the result says how
    // many.
    const int copied = size < kFontSize ? size : kFontSize;
    if (copied <= 0) {
        return 0;
    }
    std::memcpy(buffer, &it->second, static_cast<std::size_t>(copied));
    return copied;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (tvx::detail::DeleteBitmap(object)) {
        return TRUE;
    }
    std::lock_guard lock(g_mutex);
    // The handle's kind is unknown, so both tables are tried; an unknown or already deleted handle
    // erases nothing and yields FALSE.
    const bool deleted =
        g_fonts.erase(static_cast<HFONT>(object)) + g_pens.erase(static_cast<HPEN>(object)) != 0;
    return deleted ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
    // Null stands for the whole screen; a handle that is no window gets no context.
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
