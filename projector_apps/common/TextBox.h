// A box of text lines placed in a drawing rectangle by two corners given as fractions of the
// rectangle's width and height. Corner numbers: 0 top-left, 1 bottom-left, 2 top-right,
// 3 bottom-right. Archive record (version 1 written): BYTE version, Name, BYTE Visible, DWORD
// TextColour, DWORD BackgroundColour, BYTE FillBackground, DWORD FrameColour, BYTE DrawFrame, FLOAT
// MarginFactor, from version 1 BYTE UseAlertColour and DWORD AlertColour, the font
// (SerializeLOGFONT), TopLeft, BottomRight (two doubles each) and Lines (a count, then the strings).
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CPoint.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Vector2D.h"
#include "platform/win32/WinGdi.h"

class CDC;

class TextBox : public CObject {
    DECLARE_SERIAL(TextBox)
public:
    TextBox();
    TextBox(const TextBox&) = default;
    TextBox& operator=(const TextBox&) = default;
    ~TextBox() override = default;

    void Serialize(CArchive& ar) override;
    void Debug() const {}
    // Removes every line, then adds n empty ones.
    void SetLines(int n);
    // Fills and frames the box inside the area and writes the lines scaled to fit it; an area without
    // width or height draws nothing. A box narrower or lower than 10 pixels is drawn 10 pixels wide
    // or high and its BottomRight moved to match. A highlighted box gets a dotted frame.
    void Draw(CDC* dc, const CRect& area, BYTE highlight);
    // The corner whose squared pixel distance to the point is below 1,000,000 and strictly the
    // least (in the order 0, 1, 3, 2), or -1; the distance receives that squared distance.
    int FindNearestCorner(const CPoint& point, const CPoint& size, float* distance) const;
    void GetCenter(const CPoint& size, CPoint& centre) const;
    // Moves the box by pixels; nothing without a drawing rectangle (a size of 0 or less).
    void MoveBox(CPoint delta, CPoint size);
    // Moves one corner; a box it would turn inside out keeps both corners, and so does a size of 0
    // or less.
    void SizeBox(int corner, CPoint delta, CPoint size);

    CString Name;
    BYTE Visible = 1;
    BYTE UseAlertColour = 0;
    DWORD AlertColour = 255;
    LOGFONTW Font;
    DWORD TextColour = 0xFF0000;
    DWORD BackgroundColour = 0xD7D7D7;
    BYTE FillBackground = 1;
    DWORD FrameColour = 0;
    BYTE DrawFrame = 0;
    float MarginFactor = 0.005f;
    CStringArray Lines;
    Vector2D TopLeft{0.01, 0.01};
    Vector2D BottomRight{0.25, 0.25};
};
