// The framework's font and pen: owners of a GDI handle, freed by DeleteObject or the destructor.
#pragma once

#include "platform/win32/WinGdi.h"

class CFont {
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    ~CFont() { DeleteObject(); }

    BOOL CreateFontIndirect(const LOGFONTW* font);
    // Copies the font's description; FALSE without a font.
    BOOL GetLogFont(LOGFONTW* font) const;
    BOOL DeleteObject();
    HFONT GetSafeHandle() const { return m_hObject; }

private:
    HFONT m_hObject = nullptr;
};

class CPen {
public:
    CPen() = default;
    CPen(const CPen&) = delete;
    CPen& operator=(const CPen&) = delete;
    ~CPen() { DeleteObject(); }

    BOOL CreatePen(int style, int width, COLORREF colour);
    BOOL DeleteObject();
    HPEN GetSafeHandle() const { return m_hObject; }
    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Colour() const { return m_colour; }

private:
    HPEN m_hObject = nullptr;
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = 0;
};
