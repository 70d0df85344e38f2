// The "SysIPAddress32" class: four fields of an IPv4 address, each blank or a value of 0..255.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace tvx::detail {
namespace {

// A blank field is an empty optional, distinct from a typed 0. The digit count is kept apart from
// the value because "0" and "00" give the same value but leave different room for more digits.
struct IpAddressState : ControlState {
    std::array<std::optional<int>, 4> fields;
    std::size_t current = 0; // the field typed digits go to
    int digits = 0;          // the digits typed into the current field
};

// Empty when every field is blank.
std::u16string dotted(const IpAddressState& state) {
    // An untouched control shows no text at all instead of three bare dots. With at least one
    // value the blanks stay visible: 10, blank, blank, 1 gives "10...1".
    if (std::none_of(state.fields.begin(), state.fields.end(),
                     [](const std::optional<int>& field) { return field.has_value(); })) {
        return {};
    }
    std::string text;
    for (std::size_t i = 0; i < state.fields.size(); ++i) {
        if (i != 0) {
            text += '.';
        }
        if (state.fields[i]) {
            text += std::to_string(*state.fields[i]);
        }
    }
    return std::u16string(text.begin(), text.end());
}

// Shows the fields as the window's text and tells the parent when the text changed.
void show(HWND hwnd, Window& window, const IpAddressState& state) {
    std::u16string text = dotted(state);
    if (text != window.text) {
        // The text is stored before the parent is told, so a handler that reads the control during
        // EN_CHANGE finds the new address.
        window.text = std::move(text);
        NotifyParent(hwnd, EN_CHANGE);
    }
}

// On the last field nothing changes, not even the digit count, so a full last field stays full.
void moveToNextField(IpAddressState& state) {
    if (state.current + 1 < state.fields.size()) {
        ++state.current;
        state.digits = 0;
    }
}

void type(IpAddressState& state, char16_t c) {
    if (c == u'.') {
        // A dot before any digit is ignored, so two dots in a row do not skip a field.
        if (state.digits != 0) {
            moveToNextField(state);
        }
        return;
    }
    if (c < u'0' || c > u'9') {
        return;
    }
    // A full field is left when a fourth digit arrives, and that digit starts the next field:
    // "1921" gives 192 and 1.
    if (state.digits == 3) {
        if (state.current + 1 == state.fields.size()) {
            return; // the last field is full
        }
        moveToNextField(state);
    }
    // The first digit replaces what the field held and later ones extend it: 1, 19, 192. Values
    // above 255 are cut, so 9, 99, 999 ends as 255.
    const int value = (state.digits == 0 ? 0 : state.fields[state.current].value_or(0)) * 10 + (c - u'0');
    state.fields[state.current] = std::min(value, 255);
    ++state.digits;
}

} // namespace

LRESULT IpAddressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    IpAddressState* state = ControlStateOf<IpAddressState>(hwnd);
    const WindowPtr window = WindowTable::Find(hwnd);
    if (state == nullptr || window == nullptr) {
        return 0;
    }
    switch (message) {
    case IPM_SETADDRESS: {
        const auto address = static_cast<DWORD>(lParam);
        for (std::size_t i = 0; i < state->fields.size(); ++i) {
            // The first field is the highest byte: 0xC0A80001 becomes 192, 168, 0, 1.
            state->fields[i] = static_cast<int>(address >> (24 - 8 * i) & 0xFF);
        }
        state->current = 0;
        state->digits = 0;
        show(hwnd, *window, *state);
        return TRUE;
    }
    case IPM_GETADDRESS: {
        DWORD address = 0;
        LRESULT set = 0;
        for (const std::optional<int>& field : state->fields) {
            // Blanks count as 0 in the address but not in the result: 10, blank, blank, 1 gives
            // 0x0A000001 and returns 2.
            address = address << 8 | static_cast<DWORD>(field.value_or(0));
            set += field ? 1 : 0;
        }
        if (lParam != 0) {
            *reinterpret_cast<DWORD*>(lParam) = address;
        }
        return set;
    }
    case IPM_CLEARADDRESS:
        state->fields.fill(std::nullopt);
        state->current = 0;
        state->digits = 0;
        show(hwnd, *window, *state);
        return 0;
    case IPM_ISBLANK:
        return dotted(*state).empty() ? TRUE : FALSE;
    case WM_CHAR:
        type(*state, static_cast<char16_t>(wParam));
        show(hwnd, *window, *state);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave character input to this control.
        return DLGC_WANTCHARS;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
