/*
 * Each object holds at most one handle: creating a font or pen first frees the one held before.
 * DeleteObject clears the handle, so a repeated call or the destructor does nothing more.
 */
#include "platform/mfc/CGdiObjects.h"

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) {
    DeleteObject();
    m_hObject = CreateFontIndirectW(font);
    return m_hObject != nullptr ? TRUE : FALSE;
}

BOOL CFont::GetLogFont(LOGFONTW* font) const {
    constexpr int kSize = static_cast<int>(sizeof(LOGFONTW));
    // GetObjectW returns the number of bytes it stored, so any other size counts as failure.
    return m_hObject != nullptr && GetObjectW(m_hObject, kSize, font) == kSize ? TRUE : FALSE;
}

BOOL CFont::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    DeleteObject();
    m_hObject = ::CreatePen(style, width, colour);
    m_style = style;
    m_width = width;
    m_colour = colour;
    return m_hObject != nullptr ? TRUE : FALSE;
}

BOOL CPen::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}
