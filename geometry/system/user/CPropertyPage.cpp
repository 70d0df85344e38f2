/*
 * Describes a property page to the platform and routes its messages and page callbacks to virtual
 * handlers. The constructor puts the object's address in the page description, and both static
 * functions recover the object from there. Window messages use the description only at
 * WM_INITDIALOG, which binds the window; afterwards the binding serves.
 */
#include "geometry/system/user/CPropertyPage.h"

#include "platform/win32/WinRes.h"

namespace System::User {
namespace {

// The size of the platform's page description as callers give it (the 32-bit layout); the stand-in
// reads the description with its own layout.
constexpr DWORD kPageDescriptionSize = 56;

} // namespace

// The description holds the addresses of this object and of its members, so it is valid only while
// the object lives. The base class forbids copying, which keeps those addresses right.
CPropertyPage::CPropertyPage(HINSTANCE instance, WORD templateId, LANGID language)
    : m_template(instance, templateId, language) {
    m_page.dwSize = kPageDescriptionSize;
    m_page.dwFlags = PSP_USECALLBACK;
    m_page.hInstance = instance;
    if (m_template) {
        // The flag tells the platform that the resource field points to a template in memory;
        // without it the field is read as a resource name or id.
        m_page.dwFlags |= PSP_DLGINDIRECT;
        m_page.pResource = m_template.data();
    } else {
        m_page.pszTemplate = MAKEINTRESOURCEW(templateId);
    }
    m_page.pfnDlgProc = StaticPageProc;
    m_page.lParam = reinterpret_cast<LPARAM>(this);
    m_page.pfnCallback = StaticPageCallback;
    m_page.pcRefParent = &m_refCount;
}

INT_PTR CALLBACK CPropertyPage::StaticPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Unlike a plain dialog, a page gets its description here and not the bare parameter, so the
    // object is one step further away.
    if (message == WM_INITDIALOG) {
        // lParam is the sheet's copy of the page description, which names the object.
        const auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        if (description != nullptr) {
            Bind(window, reinterpret_cast<CPropertyPage*>(description->lParam));
        }
    }
    auto* object = static_cast<CPropertyPage*>(BoundObject(window));
    // Before the binding there is no object, and FALSE leaves the message to the platform.
    return object != nullptr ? object->DialogProc(message, wParam, lParam) : FALSE;
}

UINT CALLBACK CPropertyPage::StaticPageCallback(HWND, UINT message, PROPSHEETPAGEW* description) {
    // Works from the description and not from the window, since this callback also comes when the
    // page has no window yet.
    auto* object = description != nullptr ? reinterpret_cast<CPropertyPage*>(description->lParam) : nullptr;
    return object != nullptr ? object->PageCallback(message, description) : 0;
}

UINT CPropertyPage::PageCallback(UINT message, PROPSHEETPAGEW* description) {
    switch (message) {
    case PSPCB_ADDREF:
        OnAddRef(description);
        return 0;
    case PSPCB_RELEASE:
        OnRelease(description);
        return 0;
    case PSPCB_CREATE:
        // Turns any nonzero answer into 1; 0 keeps the platform from making the page.
        return OnCreate(description) ? 1 : 0;
    default:
        return 0;
    }
}

INT_PTR CPropertyPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
        return OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam));
    case WM_INITDIALOG:
        return OnInitDialog(reinterpret_cast<HWND>(wParam));
    case WM_COMMAND:
        // The result of OnCommand is ignored, and the command is reported as not handled.
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

void CPropertyPage::OnAddRef(PROPSHEETPAGEW*) {}

BOOL CPropertyPage::OnCreate(PROPSHEETPAGEW*) {
    // Allows the page by default; a derived page can return FALSE to stop it.
    return TRUE;
}

BOOL CPropertyPage::OnInitDialog(HWND) {
    // TRUE leaves the choice of the first focus to the platform.
    return TRUE;
}

void CPropertyPage::OnRelease(PROPSHEETPAGEW*) {}

} // namespace System::User
