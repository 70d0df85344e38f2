// A modal property sheet of up to 100 pages. Its frame and pages take their font size from the
// sheet's parent window. One sheet of a module is built at a time (the modal use guarantees it).
#pragma once

#include "geometry/system/user/CPropertyPage.h"
#include "geometry/system/user/CWindow.h"
#include "platform/win32/PrSht.h"

namespace System::User {

class CPropertySheet : public CWindow {
public:
    static constexpr UINT kMaxPages = 100;

    // Pages given as descriptions, the sheet callback, the pages' language for the frame; callers may
    // add header flags (PSH_NOAPPLYNOW, PSH_NOCONTEXTHELP) through GetHeader before DoModal.
    CPropertySheet(HWND parent, LPCWSTR caption);
    CPropertySheet(const CPropertySheet&) = delete;
    CPropertySheet& operator=(const CPropertySheet&) = delete;

    // Copies the page's description and sets its template's font size from the parent's font;
    // FALSE, with nothing changed, when the sheet holds 100 pages already.
    BOOL AddPage(CPropertyPage& page);
    // PropertySheetW's result: positive after OK, 0 after cancel, -1 when the sheet cannot be made.
    INT_PTR DoModal();

    PROPSHEETHEADERW& GetHeader() { return m_header; }

private:
    static int CALLBACK SheetCallback(HWND window, UINT message, LPARAM lParam);

    PROPSHEETHEADERW m_header;
    PROPSHEETPAGEW m_pages[kMaxPages];
};

} // namespace System::User
