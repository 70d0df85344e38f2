/*
 * Converts menu text from UTF-8 to UTF-16 and keeps one wrapper per handle and thread.
 */
#include "platform/mfc/CMenu.h"

#include "platform/win32/TextConversion.h"

#include <map>

CMenu* CMenu::FromHandle(HMENU menu) {
    if (menu == nullptr) {
        return nullptr;
    }
    thread_local std::map<HMENU, CMenu> t_wrappers;
    // Adding entries to a std::map does not move existing ones, so wrappers returned earlier stay
    // valid.
    CMenu& wrapper = t_wrappers[menu];
    wrapper.m_hMenu = menu;
    return &wrapper;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text) {
    const std::u16string wide = tvx::Utf8ToUtf16(text != nullptr ? text : "");
    return ::AppendMenuW(m_hMenu, flags, id, wide.c_str());
}
