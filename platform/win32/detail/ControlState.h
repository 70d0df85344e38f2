// Access to the per-control state of the built-in control classes.
#pragma once

#include "platform/win32/detail/Window.h"

namespace tvx::detail {

// The control's state of type State, created on first use; nullptr for a handle that is no window.
template <class State> State* ControlStateOf(HWND hwnd) {
    const WindowPtr window = WindowTable::Find(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    if (window->control == nullptr) {
        window->control = std::make_unique<State>();
    }
    return static_cast<State*>(window->control.get());
}

// Sends WM_COMMAND with the control's id and a notification code to the control's parent.
inline void NotifyParent(HWND control, WORD code) {
    const WindowPtr window = WindowTable::Find(control);
    if (window != nullptr && window->parent != nullptr) {
        SendMessageW(window->parent, WM_COMMAND, MAKEWPARAM(window->id, code),
                     reinterpret_cast<LPARAM>(control));
    }
}

} // namespace tvx::detail
