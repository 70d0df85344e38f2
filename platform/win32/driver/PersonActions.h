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
// A virtual key written as its platform name (VK_CONTROL, VK_SHIFT, VK_F1, ...) or as 0xNN hex.
bool VirtualKeyFromText(std::string_view text, WPARAM& key);

// What a mouse step does: move, or press or release a button (ldbl: the second press of a double
// click, the button then held down as after ldown).
enum class MouseAction { move, leftDown, leftUp, rightDown, rightUp, leftDouble };
// The script's words: move, ldown, lup, rdown, rup, ldbl.
bool MouseActionFromName(std::string_view name, MouseAction& action);

class PersonActions {
public:
    explicit PersonActions(HWND dialog) : m_dialog(dialog) {}

    HWND Dialog() const { return m_dialog; }
    // The dialog's caption, in UTF-8.
    std::string Caption() const;
    // The control, or nullptr with the reason in `error` when a person could not use it.
    HWND Usable(int id, std::string& error) const;

    std::string Click(int id);
    // Clicks the edit, then types the text over what it held, character by character.
    std::string Type(int id, std::u16string_view text);
    // Types the text after what the edit holds (u'\b' takes a character back), clicking the edit
    // first when it lacks the focus: keys a person presses in an edit shown on a display.
    std::string TypeMore(int id, std::u16string_view text);
    // A key pressed in the control (id 0: in the window that has the focus, else the dialog).
    std::string Key(WPARAM key, int id = 0);
    // Holds a key down, or lets it go, in the window that has the focus (else the dialog): WM_KEYDOWN
    // (a key already down repeats) or WM_KEYUP with the key's common code; GetKeyState sees the key
    // held in between. The Alt keys (system keys) and mouse buttons are not pressed this way.
    std::string KeyDown(WPARAM key);
    std::string KeyUp(WPARAM key);
    // Mouse at client point (x, y) of control id (0: the dialog itself), posted to that window with
    // the keys and buttons held as wParam. A button goes down only where it is not down, and up only
    // where it is; the point must lie in the client area unless a button is held (the window then
    // has the mouse captured, as in a drag).
    std::string Mouse(int id, MouseAction action, int x, int y);
    // Picks row or item n of a list view, tree view, list box or combo box with the mouse (a combo
    // box's list is dropped by a click on the box first).
    std::string Select(int id, int n);
    // Drags a trackbar's thumb to the position.
    std::string Slide(int id, int position);
    // Clicks the upper or lower arrow of an up-down control.
    std::string Spin(int id, bool up);
    // "OK" clicks button 1; "Cancel" presses Escape; "close" uses the close box.
    std::string Ok();
    std::string Cancel();
    std::string Close();
    // The window's minimise box, or the restore of its minimised button (the window is painted then).
    std::string Minimize();
    std::string Restore();

private:
    std::string classOf(HWND control) const;
    // The edit or IP address control a person can type in, or nullptr with the reason in error.
    HWND typingTarget(int id, std::string& error) const;
    std::string systemCommand(UINT command);
    // The window that has the focus inside the dialog, else the dialog; null when it is disabled.
    HWND focusTarget() const;

    HWND m_dialog;
};

} // namespace tvx::driver
