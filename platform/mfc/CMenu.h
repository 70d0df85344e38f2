// The framework's menu: a wrapper of a menu handle (WinMenu.h).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinMenu.h"

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    // A wrapper that lives as long as the thread; nullptr for no menu.
    static CMenu* FromHandle(HMENU menu);

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
};
