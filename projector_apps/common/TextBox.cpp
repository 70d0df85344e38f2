#include "projector_apps/common/TextBox.h"

#include "platform/mfc/CArchive.h"
#include "platform/rudave/SerializeLOGFONT.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

IMPLEMENT_SERIAL(TextBox, CObject, 0)

namespace {

constexpr BYTE kVersion = 1;

// Pixels stay within this bound, so that corners loaded from any record convert safely.
constexpr double kPixelBound = 1.0e12;

// The pixel of a fraction along an axis, truncated towards zero (0 for a value that is no number).
std::int64_t pixel(LONG size, double fraction) {
    const double value = static_cast<double>(size) * fraction;
    return value == value ? static_cast<std::int64_t>(std::clamp(value, -kPixelBound, kPixelBound)) : 0;
}

LONG toLong(double value) {
    return static_cast<LONG>(std::clamp(value, -2147483648.0, 2147483647.0));
}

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
    std::int64_t best = 1000000;
    int nearest = -1;
    for (const Corner& corner : corners) {
        const std::int64_t dx = corner.x - point.x, dy = corner.y - point.y;
        if (dx <= -1000 || dx >= 1000 || dy <= -1000 || dy >= 1000) {
            continue; // at least 1,000,000 away; squaring would not fit 64 bits for far corners
        }
        const std::int64_t squared = dx * dx + dy * dy;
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
    double& x = corner < 2 ? TopLeft.x : BottomRight.x;
    double& y = corner == 0 || corner == 2 ? TopLeft.y : BottomRight.y;
    x = (static_cast<double>(size.x) * x + delta.x) / size.x;
    y = (static_cast<double>(size.y) * y + delta.y) / size.y;
    if (TopLeft.x >= BottomRight.x || TopLeft.y >= BottomRight.y) {
        TopLeft = topLeft;
        BottomRight = bottomRight;
    }
}
