/*
 * Shows the open and save dialogs. Both functions fill the same description through describe and
 * hand it to the platform call, which returns once the user has closed the dialog.
 */
#include "geometry/system/user/FileDialogs.h"

#include "platform/win32/CommDlg.h"

namespace System::User {
namespace {

// The size of the platform's dialog description as callers give it (the 32-bit layout).
constexpr DWORD kOpenFileNameSize = 88;

OPENFILENAMEW describe(LPCWSTR title, LPWSTR path, LPCWSTR filter, HWND owner) {
    OPENFILENAMEW dialog;
    dialog.lStructSize = kOpenFileNameSize;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    // The dialog reads and writes the caller's buffer in place, so it must have kPathCapacity
    // characters and be terminated on entry.
    dialog.lpstrFile = path;
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrTitle = title;
    dialog.Flags = 0;
    return dialog;
}

} // namespace

BOOL OpenFileDialog(LPCWSTR title, LPWSTR path, LPCWSTR filter, HWND owner) {
    OPENFILENAMEW dialog = describe(title, path, filter, owner);
    // FALSE stands for a cancelled dialog as well as for one that failed.
    return GetOpenFileNameW(&dialog);
}

BOOL SaveFileDialog(LPCWSTR title, LPWSTR path) {
    OPENFILENAMEW dialog = describe(title, path, nullptr, nullptr);
    return GetSaveFileNameW(&dialog);
}

} // namespace System::User
