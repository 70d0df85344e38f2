// Registered window classes: the application's own (RegisterClassW) and the built-in control classes.
#pragma once

#include "platform/win32/WinUser.h"

#include <optional>
#include <string>
#include <string_view>

namespace tvx::detail {

struct WindowClassInfo {
    std::u16string name;
    WNDPROC wndProc = nullptr;
    HINSTANCE instance = nullptr;
    bool builtIn = false;
};

// Class names compare without regard to ASCII case, as on the platform.
class WindowClassTable {
public:
    // 0 with ERROR_CLASS_ALREADY_EXISTS when a class of that name exists.
    static ATOM Register(WindowClassInfo info);
    static bool Unregister(std::u16string_view name);
    static std::optional<WindowClassInfo> Find(std::u16string_view name);
};

// The window procedures of the built-in classes, one per control file.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT IpAddressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Case-insensitive (ASCII) comparison of two names.
bool NamesEqual(std::u16string_view a, std::u16string_view b);

} // namespace tvx::detail
