// The dialog-item helpers: each finds the control by id and sends it the matching message.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"

#include <charconv>
#include <string>

// A missing control gives 0, which the caller cannot tell from a message that itself answers 0.
// IsDlgButtonChecked relies on this: an absent button reads as not checked.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowTextW(control, text) : FALSE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity) {
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        // Callers may read the buffer without looking at the result, so it is ended even when
        // there is no control, provided it has room for the terminator.
        if (buffer != nullptr && capacity > 0) {
            buffer[0] = u'\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, buffer, capacity));
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int capacity) {
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        if (buffer != nullptr && capacity > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, buffer, capacity));
}

// The same 32 bits are shown in two ways: 0xFFFFFFFF is written as "-1" when isSigned is set and
// as "4294967295" when it is not.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextW(dialog, id, tvx::Utf8ToUtf16(text).c_str());
}

// Leading and trailing blanks are skipped; the rest must be a decimal number that fits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Cleared first, so that each early return below reports failure; the returned 0 alone could
    // also be a real value.
    if (translated != nullptr) {
        *translated = FALSE;
    }
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return 0;
    }
    const int length = GetWindowTextLengthW(control);
    // The extra unit holds the terminator; the resize then cuts the text to the count that was
    // really copied.
    std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
    wide.resize(static_cast<std::size_t>(GetWindowTextW(control, wide.data(), length + 1)));
    std::string text = tvx::Utf16ToUtf8(wide);
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) {
        return 0;
    }
    text = text.substr(first, last - first + 1);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars does not accept a plus sign, so it is stepped over here.
    if (*begin == '+') {
        ++begin;
    }
    UINT result = 0;
    if (isSigned) {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        // from_chars stops at the first character that is no digit, so "12a" leaves ptr short of
        // end and is refused; a number too large for int comes back in ec.
        if (ec != std::errc() || ptr != end) {
            return 0;
        }
        // A negative number travels in the unsigned result: -5 is returned as 4294967291, and the
        // caller casts it back.
        result = static_cast<UINT>(value);
    } else {
        // For an unsigned target from_chars takes no minus sign, so "-1" fails here.
        const auto [ptr, ec] = std::from_chars(begin, end, result);
        if (ec != std::errc() || ptr != end) {
            return 0;
        }
    }
    if (translated != nullptr) {
        *translated = TRUE;
    }
    return result;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return FALSE;
    }
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

// The target is looked up before anything is sent, so a missing one leaves the group as it was.
// With ids 10 to 12 and checkId 11, button 11 is checked and 10 and 12 are cleared; ids without a
// control are passed over.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (GetDlgItem(dialog, checkId) == nullptr) {
        return FALSE;
    }
    for (int id = firstId; id <= lastId; ++id) {
        if (const HWND control = GetDlgItem(dialog, id); control != nullptr) {
            SendMessageW(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
