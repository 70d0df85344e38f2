// The framework's device contexts over tvx::RecordingDc: CDC draws into a given recording,
// CClientDC and CPaintDC into the recording of a window.
#pragma once

#include "platform/mfc/CGdiObjects.h"
#include "platform/mfc/CSize.h"
#include "platform/mfc/CString.h"
#include "platform/win32/RecordingDc.h"

class CWnd;

class CDC {
public:
    explicit CDC(tvx::RecordingDc& recording) : m_recording(&recording) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    COLORREF SetTextColor(COLORREF colour);
    int SetBkMode(int mode);
    // Selects a font (null: the default font) and returns the one selected before.
    CFont* SelectObject(CFont* font);
    // Selects a pen (null: the default pen) and returns the one selected before.
    CPen* SelectObject(CPen* pen);
    void MoveTo(int x, int y) { m_recording->MoveTo(x, y); }
    BOOL LineTo(int x, int y);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    CSize GetTextExtent(const CString& text) const;
    BOOL TextOut(int x, int y, const CString& text);
    // Draws the icon at (x, y); FALSE without one.
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    tvx::RecordingDc* m_recording;
    CFont* m_font = nullptr;
    CPen* m_pen = nullptr;
    COLORREF m_textColour = 0;
    int m_bkMode = OPAQUE;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
};
