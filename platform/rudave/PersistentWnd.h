// Window rectangles kept in the application's profile (CWinApp): one entry per window under a
// section (the programs use "windows"), its screen rectangle as the text "l,t,r,b". The persist
// type of the callers is taken as it comes; position and size are always kept.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CWnd;

class PersistentWnd {
public:
    // Moves the window to the rectangle stored under section and key. Without an entry, or with one
    // that is no rectangle of positive size, the window goes to `fallback` when one is given and stays
    // where it is otherwise. TRUE when a stored rectangle was restored.
    static BOOL RestoreWndRect(LPCTSTR section, LPCTSTR key, CWnd* wnd, int persistType,
                               const RECT* fallback = nullptr);
    // Stores the window's rectangle; FALSE without an application or a window.
    static BOOL SaveWndRect(LPCTSTR section, LPCTSTR key, CWnd* wnd, int persistType);
};
