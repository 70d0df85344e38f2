#include "geometry/system/user/CPropertySheet.h"

#include "geometry/system/detail/TemplateFont.h"

namespace System::User {
namespace {

// The size of the platform's sheet header as callers give it (the 32-bit layout).
constexpr DWORD kSheetHeaderSize = 52;
// The platform hands the frame template to the callback without its size. The walk to the point
// size reads only the template's fixed part and its first three fields, well within this bound.
constexpr std::size_t kFrameTemplateBound = 0x10000;

// The sheet whose DoModal is building its frame, for the callback that cannot be told which.
CPropertySheet* g_sheetBeingCreated = nullptr;

} // namespace

CPropertySheet::CPropertySheet(HWND parent, LPCWSTR caption) {
    m_header.dwSize = kSheetHeaderSize;
    m_header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_USEPAGELANG;
    m_header.hwndParent = parent;
    m_header.pszCaption = caption;
    m_header.ppsp = m_pages;
    m_header.pfnCallback = SheetCallback;
}

BOOL CPropertySheet::AddPage(CPropertyPage& page) {
    if (m_header.nPages >= kMaxPages) {
        return FALSE;
    }
    m_pages[m_header.nPages] = page.GetPageDescription();
    // The entry points to the page's copy when it has one; a page named by id is left alone.
    detail::PatchTemplateFont(page.m_template.bytes(), m_header.hwndParent);
    ++m_header.nPages;
    return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
    g_sheetBeingCreated = this;
    const INT_PTR result = PropertySheetW(&m_header);
    g_sheetBeingCreated = nullptr; // also when the platform refused the sheet before its callback
    return result;
}

int CALLBACK CPropertySheet::SheetCallback(HWND, UINT message, LPARAM lParam) {
    if (message == PSCB_PRECREATE) {
        CPropertySheet* sheet = g_sheetBeingCreated;
        g_sheetBeingCreated = nullptr;
        if (sheet != nullptr && lParam != 0) {
            detail::PatchTemplateFont({reinterpret_cast<std::byte*>(lParam), kFrameTemplateBound},
                                      sheet->m_header.hwndParent);
        }
    }
    return 0;
}

} // namespace System::User
