/*
 * Turns the steps a person takes in a dialog into window messages. A step on a given control first
 * goes through Usable, which finds the control or explains the refusal. Clicks, typing, row picks,
 * slides and spins are sent and handled before the method returns, while keys, Mouse steps and
 * system commands are posted and wait for the message loop. An empty result means the messages
 * were issued, not that the window acted on them. KeyDown, KeyUp and Mouse share a record of held
 * keys and buttons that lives outside the object, so a press stays in force until its release.
 */
#include "platform/win32/driver/PersonActions.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/KeyboardState.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tvx::driver {
namespace {

void post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageW(target, message, wParam, lParam);
}

// The dialog's control, or in a property sheet the active page's control with that id.
HWND itemOf(HWND dialog, int id) {
    // The dialog's own control wins when the active page has one with the same id, so IDOK on a
    // property sheet means the sheet's button if it has one.
    if (const HWND control = GetDlgItem(dialog, id)) {
        return control;
    }
    const auto page = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
    // Property sheet messages lie in the WM_USER range, where another kind of dialog may answer
    // with a value of its own meaning. IsChild accepts the result only if it is a window inside
    // this dialog.
    return page != nullptr && IsChild(dialog, page) ? GetDlgItem(page, id) : nullptr;
}

void typeCharacters(HWND control, std::u16string_view text) {
    // Each UTF-16 unit goes out as its own WM_CHAR with a repeat count of 1, so a character
    // outside the basic plane arrives as two messages, high surrogate first.
    for (const char16_t c : text) {
        SendMessageW(control, WM_CHAR, c, 1);
    }
}

std::string named(int id) {
    return "control " + std::to_string(id);
}

constexpr const char* kDialogDisabled = "the dialog is disabled";
// WM_KEYUP: previous state down, transition up, one repeat; WM_KEYDOWN of a key already down: one
// repeat, previous state down.
constexpr LPARAM kKeyUpFlags = static_cast<LPARAM>(0xC0000001);
constexpr LPARAM kKeyRepeatFlags = static_cast<LPARAM>(0x40000001);

std::string hex(WPARAM key) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[(key >> 4) & 0xF] + kDigits[key & 0xF];
}

// The code a key message carries: a left or right Shift or Control key is sent as the common one.
WPARAM commonCode(WPARAM key) {
    // The side is dropped for the message alone; KeyDown and KeyUp record the key state under the
    // code they were given.
    if (key == VK_LSHIFT || key == VK_RSHIFT) {
        return VK_SHIFT;
    }
    if (key == VK_LCONTROL || key == VK_RCONTROL) {
        return VK_CONTROL;
    }
    return key;
}

// Why a key cannot be held with a key step, or an empty text.
std::string checkKey(WPARAM key) {
    if (key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON || key == 0x05 || key == 0x06) {
        return "key " + hex(key) + " is a mouse button: use a mouse step";
    }
    if (key == VK_MENU || key == VK_LMENU || key == VK_RMENU) {
        return "key " + hex(key) + " is an Alt key, which sends system keys";
    }
    return {};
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
    // Names match exactly, case included, and key is left unchanged when none does.
    const auto found =
        std::find_if(kKeys.begin(), kKeys.end(), [&](const Entry& e) { return e.name == name; });
    if (found == kKeys.end()) {
        return false;
    }
    key = found->key;
    return true;
}

bool VirtualKeyFromText(std::string_view text, WPARAM& key) {
    struct Entry {
        std::string_view name;
        WPARAM key;
    };
    static constexpr std::array<Entry, 23> kKeys{{{"VK_BACK", VK_BACK},
                                                  {"VK_TAB", VK_TAB},
                                                  {"VK_RETURN", VK_RETURN},
                                                  {"VK_SHIFT", VK_SHIFT},
                                                  {"VK_CONTROL", VK_CONTROL},
                                                  {"VK_CAPITAL", VK_CAPITAL},
                                                  {"VK_ESCAPE", VK_ESCAPE},
                                                  {"VK_SPACE", VK_SPACE},
                                                  {"VK_PRIOR", VK_PRIOR},
                                                  {"VK_NEXT", VK_NEXT},
                                                  {"VK_END", VK_END},
                                                  {"VK_HOME", VK_HOME},
                                                  {"VK_LEFT", VK_LEFT},
                                                  {"VK_UP", VK_UP},
                                                  {"VK_RIGHT", VK_RIGHT},
                                                  {"VK_DOWN", VK_DOWN},
                                                  {"VK_INSERT", VK_INSERT},
                                                  {"VK_DELETE", VK_DELETE},
                                                  {"VK_F1", VK_F1},
                                                  {"VK_LSHIFT", VK_LSHIFT},
                                                  {"VK_RSHIFT", VK_RSHIFT},
                                                  {"VK_LCONTROL", VK_LCONTROL},
                                                  {"VK_RCONTROL", VK_RCONTROL}}};
    const auto found =
        std::find_if(kKeys.begin(), kKeys.end(), [&](const Entry& e) { return e.name == text; });
    if (found != kKeys.end()) {
        key = found->key;
        return true;
    }
    // Exactly two digits must follow a lower-case prefix: "0x1B" gives 27, while "0x1", "0X1B" and
    // "0x01B" are refused.
    if (text.size() != 4 || !text.starts_with("0x")) {
        return false;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    // from_chars stops at the first character that is no hex digit, so "0x1G" parses as 1 but ends
    // early and is refused by the end check. Virtual keys run from 1 to 254, hence the two
    // excluded values.
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value == 0xFF) {
        return false;
    }
    key = value;
    return true;
}

bool MouseActionFromName(std::string_view name, MouseAction& action) {
    struct Entry {
        std::string_view name;
        MouseAction action;
    };
    static constexpr std::array<Entry, 6> kActions{{{"move", MouseAction::move},
                                                    {"ldown", MouseAction::leftDown},
                                                    {"lup", MouseAction::leftUp},
                                                    {"rdown", MouseAction::rightDown},
                                                    {"rup", MouseAction::rightUp},
                                                    {"ldbl", MouseAction::leftDouble}}};
    const auto found =
        std::find_if(kActions.begin(), kActions.end(), [&](const Entry& e) { return e.name == name; });
    if (found == kActions.end()) {
        return false;
    }
    action = found->action;
    return true;
}

std::string PersonActions::classOf(HWND control) const {
    WCHAR name[64];
    const int n = GetClassNameW(control, name, 64);
    // Each UTF-16 unit is narrowed to a char, which loses nothing for the ASCII class names
    // compared here. If the call fails, n is 0 and the empty result matches no kind.
    return std::string(name, name + n);
}

std::string PersonActions::Caption() const {
    // The extra unit makes room for the terminator; the count returned by GetWindowTextW leaves it
    // out, so the resize cuts it off again. The caption "Find" needs a buffer of 5 and ends with
    // size 4.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(m_dialog)) + 1, u'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(m_dialog, text.data(), static_cast<int>(text.size()))));
    return Utf16ToUtf8(text);
}

HWND PersonActions::Usable(int id, std::string& error) const {
    if (!IsWindow(m_dialog)) {
        error = "the dialog is gone";
        return nullptr;
    }
    // A dialog is normally disabled while a modal window it owns is open. Its controls keep their
    // own enabled flag then, so testing the control alone would let a step through that a person
    // could not do.
    if (!IsWindowEnabled(m_dialog)) {
        error = kDialogDisabled;
        return nullptr;
    }
    const HWND control = itemOf(m_dialog, id);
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
    // Both messages are sent, so a button's command may have run, and the dialog may even be gone,
    // by the time Click returns. Callers should check the window again before they rely on it.
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    return {};
}

HWND PersonActions::typingTarget(int id, std::string& error) const {
    const HWND control = Usable(id, error);
    if (control == nullptr) {
        return nullptr;
    }
    // An IP address control takes typed digits and dots as an edit takes characters.
    const std::string kind = classOf(control);
    if (kind != "Edit" && kind != "SysIPAddress32") {
        error = named(id) + " is no edit";
        return nullptr;
    }
    if ((GetWindowLongW(control, GWL_STYLE) & ES_READONLY) != 0) {
        error = named(id) + " is read-only";
        return nullptr;
    }
    return control;
}

std::string PersonActions::Type(int id, std::u16string_view text) {
    std::string error;
    const HWND control = typingTarget(id, error);
    if (control == nullptr) {
        return error;
    }
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    // Either branch empties the control before the first character is sent, so calling Type with
    // an empty text just clears it.
    if (classOf(control) == "SysIPAddress32") {
        SendMessageW(control, IPM_CLEARADDRESS, 0, 0);
    } else {
        SetWindowTextW(control, u""); // what was there is selected and typed over
    }
    typeCharacters(control, text);
    return {};
}

std::string PersonActions::TypeMore(int id, std::u16string_view text) {
    std::string error;
    const HWND control = typingTarget(id, error);
    if (control == nullptr) {
        return error;
    }
    // An edit that already has the focus is not clicked again, so its caret and selection stay
    // where the previous keys left them.
    if (GetFocus() != control) {
        SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    }
    typeCharacters(control, text);
    return {};
}

HWND PersonActions::focusTarget() const {
    if (!IsWindow(m_dialog) || !IsWindowEnabled(m_dialog)) {
        return nullptr;
    }
    const HWND focus = GetFocus();
    // When the focus is in a window outside this dialog, the key goes to the dialog itself rather
    // than to that other window.
    return focus != nullptr && (focus == m_dialog || IsChild(m_dialog, focus)) ? focus : m_dialog;
}

std::string PersonActions::Key(WPARAM key, int id) {
    HWND target = nullptr;
    if (id != 0) {
        std::string error;
        target = Usable(id, error);
        if (target == nullptr) {
            return error;
        }
        // The focus is set directly instead of by a click, so a button given as id is not pressed
        // by the mouse on the way.
        SetFocus(target);
    } else {
        target = focusTarget();
        if (target == nullptr) {
            return kDialogDisabled;
        }
    }
    // Dialog keys are handled by IsDialogMessage on messages taken from the queue; a sent key
    // would bypass it, and Tab or Escape would not move the focus or cancel. The held-key record
    // is not touched, so a Shift held by KeyDown stays held.
    post(target, WM_KEYDOWN, key, 1);
    post(target, WM_KEYUP, key, kKeyUpFlags);
    return {};
}

std::string PersonActions::KeyDown(WPARAM key) {
    if (const std::string error = checkKey(key); !error.empty()) {
        return error;
    }
    const HWND target = focusTarget();
    if (target == nullptr) {
        return kDialogDisabled;
    }
    // SetKeyDown reports whether the key was already down, which decides between a first press and
    // a repeat. It runs only after the checks, so a refused step leaves the record as it was.
    const bool repeat = tvx::SetKeyDown(static_cast<int>(key), true);
    post(target, WM_KEYDOWN, commonCode(key), repeat ? kKeyRepeatFlags : 1);
    return {};
}

std::string PersonActions::KeyUp(WPARAM key) {
    if (const std::string error = checkKey(key); !error.empty()) {
        return error;
    }
    const HWND target = focusTarget();
    if (target == nullptr) {
        return kDialogDisabled;
    }
    if (!tvx::IsKeyDown(static_cast<int>(key))) {
        return "key " + hex(key) + " is not down";
    }
    // The record changes only once the checks have passed: a release refused because the dialog is
    // disabled leaves the key held, and the step can be tried again later.
    tvx::SetKeyDown(static_cast<int>(key), false);
    post(target, WM_KEYUP, commonCode(key), kKeyUpFlags);
    return {};
}

std::string PersonActions::Mouse(int id, MouseAction action, int x, int y) {
    struct Entry {
        MouseAction action;
        UINT message;
        WPARAM button; // 0: none pressed or released
        bool press;
    };
    // A double click counts as a press, so the full sequence is ldown, lup, ldbl, lup. The lookup
    // below dereferences its result without a test, so each MouseAction needs a row here; a new
    // enumerator without one would read past the table.
    static constexpr std::array<Entry, 6> kMessages{
        {{MouseAction::move, WM_MOUSEMOVE, 0, false},
         {MouseAction::leftDown, WM_LBUTTONDOWN, VK_LBUTTON, true},
         {MouseAction::leftUp, WM_LBUTTONUP, VK_LBUTTON, false},
         {MouseAction::rightDown, WM_RBUTTONDOWN, VK_RBUTTON, true},
         {MouseAction::rightUp, WM_RBUTTONUP, VK_RBUTTON, false},
         {MouseAction::leftDouble, WM_LBUTTONDBLCLK, VK_LBUTTON, true}}};
    const Entry& entry =
        *std::find_if(kMessages.begin(), kMessages.end(), [&](const Entry& e) { return e.action == action; });
    std::string error;
    HWND target = m_dialog;
    if (id != 0) {
        target = Usable(id, error);
    } else if (!IsWindow(m_dialog) || !IsWindowEnabled(m_dialog)) {
        target = nullptr;
        error = kDialogDisabled;
    }
    if (target == nullptr) {
        return error;
    }
    // Taken before this step changes the record, so a first press must itself lie inside the
    // client area, while the release that ends a drag may lie outside.
    const bool captured = IsKeyDown(static_cast<int>(VK_LBUTTON)) ||
                          IsKeyDown(static_cast<int>(VK_RBUTTON)) || IsKeyDown(static_cast<int>(VK_MBUTTON));
    RECT client{};
    GetClientRect(target, &client);
    // The right and bottom edges are exclusive: in a client area 100 wide, x may run from 0 to 99.
    if (!captured && (x < client.left || x >= client.right || y < client.top || y >= client.bottom)) {
        return "point " + std::to_string(x) + "," + std::to_string(y) + " lies outside " +
               (id == 0 ? std::string("the dialog") : named(id));
    }
    if (entry.button != 0) {
        const bool down = IsKeyDown(static_cast<int>(entry.button));
        if (entry.press == down) {
            return std::string(entry.button == VK_LBUTTON ? "the left" : "the right") + " button is " +
                   (down ? "already down" : "not down");
        }
        // The record must change before MouseKeyFlags is called below: a press then carries its
        // own button in wParam and a release no longer does, as the platform defines these
        // messages.
        SetKeyDown(static_cast<int>(entry.button), entry.press);
    }
    // Coordinates travel as signed 16-bit halves. During a drag x may be -5, which is packed as
    // 0xFFFB and read back as -5 by a receiver that sign-extends it.
    post(target, entry.message, MouseKeyFlags(),
         MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))));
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
        // The top row is read after the scroll, since the scroll may change it. With row 5 on top,
        // row 7 is clicked two and a half row heights below the header.
        const int top = static_cast<int>(SendMessageW(control, LVM_GETTOPINDEX, 0, 0));
        const int y = kListViewHeaderHeight + (n - top) * kListViewRowHeight + kListViewRowHeight / 2;
        SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(4, y));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, y));
        return {};
    }
    if (kind == "SysTreeView32") {
        if (n < 0 || n >= SendMessageW(control, TVM_GETCOUNT, 0, 0)) {
            return "row " + std::to_string(n) + " does not exist";
        }
        const int y = n * kTreeViewRowHeight + kTreeViewRowHeight / 2;
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, y));
        return {};
    }
    const bool combo = kind == "ComboBox";
    if (!combo && kind != "ListBox") {
        return named(id) + " has no rows or items";
    }
    if (combo) { // a click on the box drops its list first
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, kComboBoxLineHeight / 2));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, kComboBoxLineHeight / 2));
    }
    // The count is asked for after the combo box was clicked, so items that a program adds when
    // the list drops down are included.
    if (n < 0 || n >= SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0)) {
        return "item " + std::to_string(n) + " does not exist";
    }
    // The point is the middle of the item. Item 3 of a list box lies three and a half item heights
    // down; in a combo box the height of the box line is added, because the dropped list is
    // addressed in the combo box's own coordinates.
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
    // The release carries the position itself as its x value, not a pixel worked out from the
    // range. The clamp keeps it within the signed 16 bits of that half: 40000 becomes 32767
    // instead of wrapping to -25536.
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
    // The first pixel row stands for the upper arrow and the last for the lower one: a client
    // height of 20 gives y 19. The max keeps y at 0 when the height is 0.
    const int y = up ? 0 : std::max(0, static_cast<int>(client.bottom) - 1);
    SendMessageW(control, WM_LBUTTONDOWN, 0, MAKELPARAM(1, y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(1, y));
    return {};
}

std::string PersonActions::Ok() {
    return Click(IDOK);
}

std::string PersonActions::Cancel() {
    // Escape needs no Cancel button to be present, but it is posted, so unlike Ok the dialog has
    // not yet reacted when this returns.
    return Key(VK_ESCAPE);
}

std::string PersonActions::Close() {
    return systemCommand(SC_CLOSE);
}

std::string PersonActions::Minimize() {
    return systemCommand(SC_MINIMIZE);
}

std::string PersonActions::Restore() {
    return systemCommand(SC_RESTORE);
}

std::string PersonActions::systemCommand(UINT command) {
    // A dialog that is gone gets the same answer as a disabled one. The command is posted, so
    // closing happens in the dialog's own loop and not inside this call.
    if (!IsWindow(m_dialog) || !IsWindowEnabled(m_dialog)) {
        return kDialogDisabled;
    }
    post(m_dialog, WM_SYSCOMMAND, command, 0);
    return {};
}

} // namespace tvx::driver
