// The object behind a window handle, and the table that maps handles to them. Only the win32
// stand-in itself includes this header.
#pragma once

#include "platform/win32/WinUser.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tvx::detail {

// State a control class keeps beyond the common window fields (check state, progress range, ...).
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    HWND handle = nullptr;
    std::u16string className;
    WNDPROC wndProc = nullptr;
    HINSTANCE instance = nullptr;
    std::thread::id thread;
    HWND parent = nullptr;      // a child's parent, a pop-up's owner
    std::vector<HWND> children; // creation order, which is also the tab order
    int id = 0;                 // control id of a child window
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    RECT rect;             // window rectangle in the parent's client coordinates (screen for top level)
    LONG_PTR userData = 0; // GWLP_USERDATA
    HFONT font = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool destroyed = false;
    bool displayChanged = false; // marked for the display's view since the thread last looked for messages

    // Dialogs only.
    bool isDialog = false;
    DLGPROC dialogProc = nullptr;
    LONG_PTR messageResult = 0; // DWLP_MSGRESULT
    LONG_PTR dialogUser = 0;    // DWLP_USER
    bool dialogEnded = false;
    bool modal = false; // runs a modal loop
    INT_PTR dialogResult = 0;
    int baseUnitX = 0; // dialog base units in pixels, from the dialog's font
    int baseUnitY = 0;

    std::unique_ptr<ControlState> control;
};

using WindowPtr = std::shared_ptr<Window>;

// Live windows by handle. Lookups hand out shared ownership, so that a window destroyed while one of
// its messages is being handled stays readable until that handler returns.
class WindowTable {
public:
    static HWND Add(WindowPtr window);
    static WindowPtr Find(HWND hwnd);
    static void Remove(HWND hwnd);
    // The window, or nullptr with ERROR_INVALID_WINDOW_HANDLE as the last error.
    static WindowPtr Require(HWND hwnd);
};

// The window that has the keyboard focus on this thread.
void SetThreadFocus(HWND hwnd);
HWND ThreadFocus();

// Frame thickness around the client area, from the style (fixed metrics of the virtual screen).
RECT FrameInsets(DWORD style, DWORD exStyle);

// The window's client-area origin in screen coordinates.
POINT ClientOrigin(const Window& window);

} // namespace tvx::detail
