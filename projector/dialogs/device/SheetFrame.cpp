/*
 * Both functions reach the sheet as the parent of the page they are given and then reposition or
 * resize it from screen rectangles.
 */
#include "projector/dialogs/device/SheetFrame.h"

#include "platform/win32/WinUser.h"

namespace Quorix::Device::Projector {

void CentreSheet(HWND page) {
    const HWND sheet = GetParent(page);
    RECT owner;
    // Without an owner the handle is null and the call fails, which selects the desktop.
    if (!GetWindowRect(GetParent(sheet), &owner)) {
        GetWindowRect(GetDesktopWindow(), &owner);
    }
    RECT frame;
    GetWindowRect(sheet, &frame);
    // Division rounding toward zero; summed in 64 bits so that no rectangle overflows.
    const auto centre = [](LONG low, LONG high, LONG size) {
        return static_cast<int>((LONGLONG{low} + high - size) / 2);
    };
    SetWindowPos(sheet, nullptr, centre(owner.left, owner.right, frame.right - frame.left),
                 centre(owner.top, owner.bottom, frame.bottom - frame.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Each call takes the button height off the current frame again, so call it once per sheet.
void HideSheetButtons(HWND page) {
    const HWND sheet = GetParent(page);
    const HWND ok = GetDlgItem(sheet, IDOK);
    // Starts as zeros so that a sheet without an OK button keeps its height.
    RECT button{};
    GetWindowRect(ok, &button);
    ShowWindow(ok, SW_HIDE);
    ShowWindow(GetDlgItem(sheet, IDCANCEL), SW_HIDE);
    RECT frame;
    GetWindowRect(sheet, &frame);
    SetWindowPos(sheet, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top - (button.bottom - button.top), SWP_NOMOVE | SWP_NOZORDER);
}

} // namespace Quorix::Device::Projector
