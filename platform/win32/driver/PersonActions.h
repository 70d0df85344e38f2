// What a person does in a dialog, one action at a time: each checks first that a person could do it
// (the control exists, on a property sheet's frame or its active page, is visible and enabled, its
// dialog is enabled, an edit is not read-only) and returns what stopped it, or an empty text.
// Actions send their mouse and key messages to the control or post them to the dialog's loop as the
// platform would deliver them; a click moves the focus first, so the control that loses it is told.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>
#include <string_view>

namespace tvx::driver {

// The keys a script names: return, escape, tab, delete, insert, up, down, left, right.
bool KeyFromName(std::string_view name, WPARAM& key);

class PersonActions {
public:
    explicit PersonActions(HWND dialog) : m_dialog(dialog) {}

    HWND Dialog() const { return m_dialog; }
    // The control, or nullptr with the reason in `error` when a person could not use it.
    HWND Usable(int id, std::string& error) const;

    std::string Click(int id);
    // Clicks the edit, then types the text over what it held, character by character.
    std::string Type(int id, std::u16string_view text);
    // A key pressed in the control (id 0: in the window that has the focus, else the dialog).
    std::string Key(WPARAM key, int id = 0);
    // Picks row or item n of a list view, list box or combo box with the mouse.
    std::string Select(int id, int n);
    // Drags a trackbar's thumb to the position.
    std::string Slide(int id, int position);
    // Clicks the upper or lower arrow of an up-down control.
    std::string Spin(int id, bool up);
    // "OK" clicks button 1; "Cancel" presses Escape; "close" uses the close box.
    std::string Ok();
    std::string Cancel();
    std::string Close();

private:
    std::string classOf(HWND control) const;

    HWND m_dialog;
};

} // namespace tvx::driver
