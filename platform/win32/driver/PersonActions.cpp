#include "platform/win32/driver/PersonActions.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinUser.h"

#include <algorithm>
#include <array>

namespace tvx::driver {
namespace {

void post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageW(target, message, wParam, lParam);
}

std::string named(int id) {
    return "control " + std::to_string(id);
}

} // namespace

bool KeyFromName(std::string_view name, WPARAM& key) {
    struct Entry {
        std::string_view name;
        WPARAM key;
    };
    static constexpr std::array<Entry, 9> kKeys{{{"return", VK_RETURN},
                                                 {"escape", VK_ESCAPE},
                                                 {"tab", VK_TAB},
                                                 {"delete", VK_DELETE},
                                                 {"insert", VK_INSERT},
                                                 {"up", VK_UP},
                                                 {"down", VK_DOWN},
                                                 {"left", VK_LEFT},
                                                 {"right", VK_RIGHT}}};
    const auto found =
        std::find_if(kKeys.begin(), kKeys.end(), [&](const Entry& e) { return e.name == name; });
    if (found == kKeys.end()) {
        return false;
    }
    key = found->key;
    return true;
}

std::string PersonActions::classOf(HWND control) const {
    WCHAR name[64];
    const int n = GetClassNameW(control, name, 64);
    return std::string(name, name + n);
}

HWND PersonActions::Usable(int id, std::string& error) const {
    if (!IsWindow(m_dialog)) {
        error = "the dialog is gone";
        return nullptr;
    }
    if (!IsWindowEnabled(m_dialog)) {
        error = "the dialog is disabled";
        return nullptr;
    }
    const HWND control = GetDlgItem(m_dialog, id);
    if (control == nullptr) {
        error = named(id) + " does not exist";
    } else if (!IsWindowVisible(control)) {
        error = named(id) + " is hidden";
    } else if (!IsWindowEnabled(control)) {
        error = named(id) + " is disabled";
    } else {
        return control;
    }
    return nullptr;
}

std::string PersonActions::Click(int id) {
    std::string error;
    const HWND control = Usable(id, error);
    if (control == nullptr) {
        return error;
    }
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    return {};
}

std::string PersonActions::Type(int id, std::u16string_view text) {
    std::string error;
    const HWND control = Usable(id, error);
    if (control == nullptr) {
        return error;
    }
    // An IP address control takes typed digits and dots as an edit takes characters.
    const bool address = classOf(control) == "SysIPAddress32";
    if (classOf(control) != "Edit" && !address) {
        return named(id) + " is no edit";
    }
    if ((GetWindowLongW(control, GWL_STYLE) & ES_READONLY) != 0) {
        return named(id) + " is read-only";
    }
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    if (address) {
        SendMessageW(control, IPM_CLEARADDRESS, 0, 0);
    } else {
        SetWindowTextW(control, u""); // what was there is selected and typed over
    }
    for (const char16_t c : text) {
        SendMessageW(control, WM_CHAR, c, 1);
    }
    return {};
}

std::string PersonActions::Key(WPARAM key, int id) {
    HWND target = nullptr;
    if (id != 0) {
        std::string error;
        target = Usable(id, error);
        if (target == nullptr) {
            return error;
        }
        SetFocus(target);
    } else {
        if (!IsWindow(m_dialog) || !IsWindowEnabled(m_dialog)) {
            return "the dialog is disabled";
        }
        const HWND focus = GetFocus();
        target = focus != nullptr && (focus == m_dialog || IsChild(m_dialog, focus)) ? focus : m_dialog;
    }
    post(target, WM_KEYDOWN, key, 1);
    post(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
    return {};
}

std::string PersonActions::Select(int id, int n) {
    std::string error;
    const HWND control = Usable(id, error);
    if (control == nullptr) {
        return error;
    }
    const std::string kind = classOf(control);
    if (kind == "SysListView32") {
        if (n < 0 || n >= SendMessageW(control, LVM_GETITEMCOUNT, 0, 0)) {
            return "row " + std::to_string(n) + " does not exist";
        }
        SendMessageW(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(n), FALSE); // scrolled to first
        const int top = static_cast<int>(SendMessageW(control, LVM_GETTOPINDEX, 0, 0));
        const int y = kListViewHeaderHeight + (n - top) * kListViewRowHeight + kListViewRowHeight / 2;
        SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(4, y));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, y));
        return {};
    }
    const bool combo = kind == "ComboBox";
    if (!combo && kind != "ListBox") {
        return named(id) + " has no rows or items";
    }
    if (n < 0 || n >= SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0)) {
        return "item " + std::to_string(n) + " does not exist";
    }
    const int y = (combo ? kComboBoxLineHeight : 0) + n * kListItemHeight + kListItemHeight / 2;
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(4, y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, y));
    return {};
}

std::string PersonActions::Slide(int id, int position) {
    std::string error;
    const HWND control = Usable(id, error);
    if (control == nullptr) {
        return error;
    }
    if (classOf(control) != "msctls_trackbar32") {
        return named(id) + " is no trackbar";
    }
    const int x = std::clamp(position, -32768, 32767);
    SendMessageW(control, WM_LBUTTONDOWN, 0, 0);
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(x), 1));
    return {};
}

std::string PersonActions::Spin(int id, bool up) {
    std::string error;
    const HWND control = Usable(id, error);
    if (control == nullptr) {
        return error;
    }
    if (classOf(control) != "msctls_updown32") {
        return named(id) + " is no up-down control";
    }
    RECT client{};
    GetClientRect(control, &client);
    const int y = up ? 0 : std::max(0, static_cast<int>(client.bottom) - 1);
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(1, y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, y));
    return {};
}

std::string PersonActions::Ok() {
    return Click(IDOK);
}

std::string PersonActions::Cancel() {
    return Key(VK_ESCAPE);
}

std::string PersonActions::Close() {
    if (!IsWindow(m_dialog) || !IsWindowEnabled(m_dialog)) {
        return "the dialog is disabled";
    }
    post(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return {};
}

} // namespace tvx::driver
