// Window texts; the 8-bit forms convert Windows-1252.
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/Window.h"

#include <algorithm>
#include <string.h>

using tvx::detail::WindowPtr;
using tvx::detail::WindowTable;

// The text goes through the window procedure, so a control can handle WM_SETTEXT its own way, and
// an answer of 0 is reported as FALSE. Null text is sent as an empty string.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")) != 0
               ? TRUE
               : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    const std::u16string wide = tvx::Cp1252ToUtf16(text != nullptr ? text : "");
    return SetWindowTextW(hwnd, wide.c_str());
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0 || !IsWindow(hwnd)) {
        return 0;
    }
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    // The full text is fetched first and cut after conversion, so capacity counts 8-bit
    // characters: "Hello" with capacity 4 gives "Hel" and returns 3. For an unknown window the
    // length is 0 and the buffer receives an empty string, whereas GetWindowTextW leaves it
    // untouched.
    const int length = GetWindowTextLengthW(hwnd);
    std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
    // Shrinks to the count really copied, dropping the terminator's place.
    wide.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, wide.data(), length + 1)));
    std::string narrow = tvx::Utf16ToCp1252(wide);
    const std::size_t n = std::min(narrow.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(narrow.begin(), n, buffer);
    buffer[n] = '\0';
    // The text may be a password edit's: the copies made on the way are wiped.
    explicit_bzero(wide.data(), wide.size() * sizeof(char16_t));
    explicit_bzero(narrow.data(), narrow.size());
    return static_cast<int>(n);
}

int GetWindowTextLengthW(HWND hwnd) {
    return IsWindow(hwnd) ? static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}
