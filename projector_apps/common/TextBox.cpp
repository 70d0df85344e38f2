/*
 * Keeps a text box as fractions of a drawing area, so one box fits areas of different sizes, and
 * converts to pixels when it is drawn, hit or moved. A corner number from FindNearestCorner can go
 * straight to SizeBox, which ignores -1. The hit and move methods take pixels relative to the
 * area's origin, while Draw takes a full rectangle and adds its origin. Draw can also change
 * BottomRight, and with it what Serialize later stores.
 */
#include "projector_apps/common/TextBox.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CDC.h"
#include "platform/rudave/SerializeLOGFONT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

IMPLEMENT_SERIAL(TextBox, CObject, 0)

namespace {

constexpr BYTE kVersion = 1;

// Pixels stay within this bound, so that corners loaded from any record convert safely.
constexpr double kPixelBound = 1.0e12;

// The pixel of a fraction along an axis, truncated towards zero (0 for a value that is no number).
std::int64_t pixel(LONG size, double fraction) {
    const double value = static_cast<double>(size) * fraction;
    // A NaN is unequal to itself, and converting it or an out-of-range double to an integer is
    // undefined. A size of 200 and a fraction of 0.259 give 51.8, hence pixel 51.
    return value == value ? static_cast<std::int64_t>(std::clamp(value, -kPixelBound, kPixelBound)) : 0;
}

LONG toLong(double value) {
    return static_cast<LONG>(std::clamp(value, -2147483648.0, 2147483647.0));
}

int toInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The box's pixels in a drawing area.
struct PixelBox {
    std::int64_t left, top, right, bottom;
};

} // namespace

TextBox::TextBox() {
    Font.lfHeight = -16;
    Font.lfWeight = 700;
    Font.lfItalic = 255;
    Font.lfOutPrecision = 3;
    Font.lfClipPrecision = 2;
    Font.lfQuality = 1;
    Font.lfPitchAndFamily = 0x12;
    const char16_t face[] = u"Book Antiqua";
    // The array's end lies past its terminating zero, so the terminator is copied too.
    std::copy(std::begin(face), std::end(face), Font.lfFaceName);
}

void TextBox::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kVersion << Name << Visible << TextColour << BackgroundColour << FillBackground << FrameColour
           << DrawFrame << MarginFactor << UseAlertColour << AlertColour;
        SerializeLOGFONT(ar, Font);
        TopLeft.Serialize(ar);
        BottomRight.Serialize(ar);
        ar.WriteCount(Lines.GetSize());
        for (const CString& line : Lines) {
            ar << line;
        }
        return;
    }
    BYTE version = 0;
    ar >> version >> Name >> Visible >> TextColour >> BackgroundColour >> FillBackground >> FrameColour >>
        DrawFrame >> MarginFactor;
    // A version 0 record holds no alert fields; reading them would take bytes of the font, so the
    // object keeps its present alert values.
    if (version >= 1) {
        ar >> UseAlertColour >> AlertColour;
    }
    SerializeLOGFONT(ar, Font);
    TopLeft.Serialize(ar);
    BottomRight.Serialize(ar);
    const DWORD count = ar.ReadCount();
    Lines.RemoveAll();
    for (DWORD i = 0; i < count; ++i) { // the lines as they arrive
        CString line;
        ar >> line;
        Lines.Add(line);
    }
}

void TextBox::SetLines(int n) {
    Lines.RemoveAll();
    for (int i = 0; i < n; ++i) {
        Lines.Add(CString());
    }
}

int TextBox::FindNearestCorner(const CPoint& point, const CPoint& size, float* distance) const {
    const std::int64_t left = pixel(size.x, TopLeft.x), right = pixel(size.x, BottomRight.x);
    const std::int64_t top = pixel(size.y, TopLeft.y), bottom = pixel(size.y, BottomRight.y);
    struct Corner {
        int number;
        std::int64_t x, y;
    };
    const Corner corners[] = {{0, left, top}, {1, left, bottom}, {3, right, bottom}, {2, right, top}};
    // This start value is also the limit, and what distance receives when no corner qualifies. A
    // point at (103, 54) and a corner at (100, 50) give 9 + 16 = 25.
    std::int64_t best = 1000000;
    int nearest = -1;
    for (const Corner& corner : corners) {
        const std::int64_t dx = corner.x - point.x, dy = corner.y - point.y;
        if (dx <= -1000 || dx >= 1000 || dy <= -1000 || dy >= 1000) {
            continue; // at least 1,000,000 away; squaring would not fit 64 bits for far corners
        }
        const std::int64_t squared = dx * dx + dy * dy;
        // A tie keeps the earlier corner, so in a box of zero width corner 0 wins over corner 2.
        if (squared < best) {
            best = squared;
            nearest = corner.number;
        }
    }
    if (distance != nullptr) {
        *distance = static_cast<float>(best);
    }
    return nearest;
}

void TextBox::GetCenter(const CPoint& size, CPoint& centre) const {
    centre.x = toLong(static_cast<double>(pixel(size.x, BottomRight.x) + pixel(size.x, TopLeft.x)) * 0.5);
    centre.y = toLong(static_cast<double>(pixel(size.y, BottomRight.y) + pixel(size.y, TopLeft.y)) * 0.5);
}

void TextBox::MoveBox(CPoint delta, CPoint size) {
    if (size.x <= 0 || size.y <= 0) {
        return; // no drawing rectangle to move in
    }
    const auto move = [](double& value, LONG axisSize, LONG by) {
        // The old edge drops to a whole pixel before the shift: 0.259 of 200 is pixel 51, and
        // moving by 10 stores 61 / 200 = 0.305. Even a shift of 0 discards the part pixel.
        value = static_cast<double>(pixel(axisSize, value) + by) / axisSize;
    };
    move(TopLeft.x, size.x, delta.x);
    move(BottomRight.x, size.x, delta.x);
    move(TopLeft.y, size.y, delta.y);
    move(BottomRight.y, size.y, delta.y);
}

void TextBox::SizeBox(int corner, CPoint delta, CPoint size) {
    if (corner < 0 || corner > 3 || size.x <= 0 || size.y <= 0) {
        return;
    }
    const Vector2D topLeft = TopLeft, bottomRight = BottomRight;
    // Corners 0 and 1 share the left edge, 0 and 2 the top, so corner 1 changes TopLeft.x and
    // BottomRight.y.
    double& x = corner < 2 ? TopLeft.x : BottomRight.x;
    double& y = corner == 0 || corner == 2 ? TopLeft.y : BottomRight.y;
    x = (static_cast<double>(size.x) * x + delta.x) / size.x;
    y = (static_cast<double>(size.y) * y + delta.y) / size.y;
    // Equal edges are refused too. With a width of 200 and edges at 0.25 and 0.5, moving corner 0
    // right by 60 gives 0.55, so both axes go back, even if the vertical change alone was valid.
    if (TopLeft.x >= BottomRight.x || TopLeft.y >= BottomRight.y) {
        TopLeft = topLeft;
        BottomRight = bottomRight;
    }
}

void TextBox::Draw(CDC* dc, const CRect& area, BYTE highlight) {
    const LONG width = area.Width(), height = area.Height();
    if (Visible == 0 || dc == nullptr || width <= 0 || height <= 0) {
        return;
    }
    dc->SetTextColor(TextColour);
    dc->SetBkMode(TRANSPARENT);

    CFont baseFont;
    if (!baseFont.CreateFontIndirect(&Font)) {
        AfxMessageBox("could not create font 1");
        return;
    }
    // Each later way out must select the previous font again, because both fonts here are local
    // and a GDI font should not be deleted while selected.
    CFont* const previousFont = dc->SelectObject(&baseFont);
    std::vector<LONG> lineHeights;
    std::int64_t widest = 0, summedHeight = 0;
    for (const CString& line : Lines) {
        const CSize extent = dc->GetTextExtent(line);
        widest = std::max<std::int64_t>(widest, extent.cx);
        summedHeight += extent.cy;
        lineHeights.push_back(extent.cy);
    }

    PixelBox box{area.left + pixel(width, TopLeft.x), area.top + pixel(height, TopLeft.y),
                 area.left + pixel(width, BottomRight.x), area.top + pixel(height, BottomRight.y)};
    if (std::llabs(box.right - box.left) < 10) {
        box.right = box.left + 10;
        // The area's origin comes off again because the corners are relative to it: edges at
        // pixels 20 and 24 of a width of 200 become 20 and 30, and BottomRight.x becomes 0.15.
        BottomRight.x = static_cast<double>(box.right - area.left) / width;
    }
    if (std::llabs(box.bottom - box.top) < 10) {
        box.bottom = box.top + 10;
        BottomRight.y = static_cast<double>(box.bottom - area.top) / height;
    }

    // The height sets the margin for both axes: 400 pixels at 0.005 give about 2 on each side.
    const float margin = static_cast<float>(height) * MarginFactor;
    const auto inset = [margin](std::int64_t value, double sign) {
        const double moved = static_cast<double>(value) + sign * static_cast<double>(margin);
        return moved == moved ? static_cast<std::int64_t>(std::clamp(moved, -kPixelBound, kPixelBound))
                              : value;
    };
    const PixelBox text{inset(box.left, 1), inset(box.top, 1), inset(box.right, -1), inset(box.bottom, -1)};

    const int left = toInt(box.left), top = toInt(box.top), right = toInt(box.right),
              bottom = toInt(box.bottom);
    if (DrawFrame != 0 || highlight != 0) {
        CPen pen;
        if (!pen.CreatePen(highlight != 0 ? PS_DOT : PS_SOLID, 1, FrameColour)) {
            AfxMessageBox("could not create pen!");
            dc->SelectObject(previousFont);
            return;
        }
        CPen* const previousPen = dc->SelectObject(&pen);
        dc->MoveTo(left, top);
        dc->LineTo(right, top);
        dc->LineTo(right, bottom);
        dc->LineTo(left, bottom);
        dc->LineTo(left, top);
        dc->SelectObject(previousPen);
    }

    if (UseAlertColour != 0 || FillBackground != 0) {
        // The fill starts one pixel inside and stops short of the far edges, so the frame drawn
        // before it stays: a box from 10 to 110 is filled from 11 to 109. The alert colour fills
        // even when FillBackground is 0.
        dc->FillSolidRect(left + 1, top + 1, toInt(std::llabs(box.right - box.left) - 1),
                          toInt(std::llabs(box.bottom - box.top) - 1),
                          UseAlertColour != 0 ? AlertColour : BackgroundColour);
    }

    // Without measurable text the division would be by zero, so the ratio is 1.
    const double scaleX =
        widest == 0 ? 1.0 : static_cast<double>(text.right - text.left) / static_cast<double>(widest);
    const double scaleY =
        summedHeight == 0 ? 1.0
                          : static_cast<double>(text.bottom - text.top) / static_cast<double>(summedHeight);
    LOGFONTW scaled = Font;
    // The smaller ratio serves both directions and only its whole part counts: ratios of 2.7 and
    // 3.4 turn a height of -16 into -32.
    scaled.lfHeight = toLong(static_cast<double>(Font.lfHeight) * std::trunc(std::min(scaleX, scaleY)));
    CFont scaledFont;
    if (!scaledFont.CreateFontIndirect(&scaled)) {
        AfxMessageBox("could not create font 2");
        dc->SelectObject(previousFont);
        return;
    }
    dc->SelectObject(&scaledFont);
    std::int64_t y = text.top;
    for (std::size_t i = 0; i < Lines.GetSize(); ++i) {
        dc->TextOut(toInt(text.left), toInt(y), Lines[i]);
        y += lineHeights[i];
    }
    dc->SelectObject(previousFont);
}
