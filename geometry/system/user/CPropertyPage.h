// A page of a property sheet, made from its template in the caller's language. The object must live
// until the sheet it is added to has closed. Derived pages override the handlers they need.
#pragma once

#include "geometry/system/detail/DialogTemplateCopy.h"
#include "geometry/system/user/CDialogBase.h"
#include "platform/win32/PrSht.h"

namespace System::User {

class CPropertyPage : public CDialogBase {
public:
    // Fills the page description: the private copy of the template of that id in exactly that
    // language when there is one, else the template named by id (the platform's language choice).
    CPropertyPage(HINSTANCE instance, WORD templateId, LANGID language);

    // Routes the page callback: PSPCB_ADDREF and PSPCB_RELEASE give 0, PSPCB_CREATE 1 when
    // OnCreate allows the page to be made, else 0.
    virtual UINT PageCallback(UINT message, PROPSHEETPAGEW* description);
    // Routes one message to its handler, with the platform's dialog rules for the result.
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnAddRef(PROPSHEETPAGEW* description);
    virtual BOOL OnCreate(PROPSHEETPAGEW* description);
    virtual BOOL OnInitDialog(HWND focus);
    virtual void OnRelease(PROPSHEETPAGEW* description);

    const PROPSHEETPAGEW& GetPageDescription() const { return m_page; }

private:
    friend class CPropertySheet; // gives the template copy its font when the page is added

    static INT_PTR CALLBACK StaticPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static UINT CALLBACK StaticPageCallback(HWND window, UINT message, PROPSHEETPAGEW* description);

    PROPSHEETPAGEW m_page;
    UINT m_refCount = 0; // the platform's reference counter of the page
    detail::DialogTemplateCopy m_template;
};

} // namespace System::User
