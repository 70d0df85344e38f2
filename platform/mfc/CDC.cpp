/*
 * Forwards the drawing calls to the recording and keeps the selected font, pen, text colour and
 * background mode in the CDC itself. The setters update the recording first and then return the
 * previous value, so a caller can restore it with a second call. Those previous values start at
 * the CDC's own defaults and are not read back from the recording.
 */
#include "platform/mfc/CDC.h"

#include "platform/mfc/CWnd.h"

#include <utility>

namespace {

tvx::RecordingDc& recordingOf(CWnd* window) {
    return tvx::RecordingDc::ForWindow(window != nullptr ? window->GetSafeHwnd() : nullptr);
}

} // namespace

COLORREF CDC::SetTextColor(COLORREF colour) {
    m_recording->SetTextColor(colour);
    return std::exchange(m_textColour, colour);
}

int CDC::SetBkMode(int mode) {
    m_recording->SetBkMode(mode);
    return std::exchange(m_bkMode, mode);
}

// Only the height reaches the recording, 0 for a null font or one without a description. The
// pointer is kept just to be returned by the next call.
CFont* CDC::SelectObject(CFont* font) {
    LOGFONTW description;
    const bool described = font != nullptr && font->GetLogFont(&description) != FALSE;
    m_recording->SelectFont(described ? description.lfHeight : 0);
    return std::exchange(m_font, font);
}

CPen* CDC::SelectObject(CPen* pen) {
    if (pen != nullptr) {
        m_recording->SelectPen(pen->Style(), pen->Width(), pen->Colour());
    } else {
        // The same values a fresh CPen holds.
        m_recording->SelectPen(PS_SOLID, 1, 0);
    }
    return std::exchange(m_pen, pen);
}

BOOL CDC::LineTo(int x, int y) {
    m_recording->LineTo(x, y);
    return TRUE;
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    m_recording->FillSolidRect(x, y, width, height, colour);
}

CSize CDC::GetTextExtent(const CString& text) const {
    const SIZE size = m_recording->GetTextExtent(text.GetString());
    return CSize(size.cx, size.cy);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    m_recording->TextOut(x, y, text.GetString());
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (icon == nullptr) {
        return FALSE;
    }
    m_recording->DrawIcon(x, y);
    return TRUE;
}

CClientDC::CClientDC(CWnd* window) : CDC(recordingOf(window)) {}

CPaintDC::CPaintDC(CWnd* window) : CDC(recordingOf(window)) {}
