/*
 * Turns a mouse drag over a child window into an angular offset from that window's middle. Measure
 * must run before Place, because Place builds its layout from the corner that Measure stores.
 * Place sets the centre, TakeScale the degrees for a pixel, and Take keeps the latest drag point;
 * Offset combines the three. Take calls both callbacks without testing them, so neither may be
 * empty.
 */
#include "projector_apps/common/SteeringArea.h"

#include "platform/mfc/CDC.h"

#include <utility>

namespace {

constexpr int kCrossHalf = 80;
constexpr COLORREF kCrossColour = 0x00FF00;

// The point the area posted in wParam.
Steering::Pixel postedPoint(WPARAM wParam) {
    // The words are read as signed, so a point left of or above the area stays negative: 0xFFF6
    // becomes -10.
    return {static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam))};
}

} // namespace

SteeringArea::SteeringArea(double spanDeg, double startScale, std::function<void()> drive,
                           std::function<void()> scan)
    : m_spanDeg(spanDeg), m_drive(std::move(drive)), m_scan(std::move(scan)), m_scaleX(startScale),
      m_scaleY(startScale) {}

void SteeringArea::Measure() {
    RECT templateRect{};
    GetWindowRect(&templateRect);
    // With the area at the parent's client corner, the two screen rectangles differ by its
    // template position: (310, 250) less (300, 200) gives (10, 50). A second call after Place
    // would measure the moved area instead.
    MoveWindow(0, 0, 1, 1);
    RECT origin{};
    GetWindowRect(&origin);
    m_templateTopLeft = {templateRect.left - origin.left, templateRect.top - origin.top};
    m_measured = true;
}

bool SteeringArea::Place() {
    if (GetSafeHwnd() == nullptr) {
        return false;
    }
    RECT client{};
    ::GetClientRect(::GetParent(GetSafeHwnd()), &client);
    const Steering::Bounds bounds = Steering::Layout(m_templateTopLeft, client.right, client.bottom);
    MoveWindow(bounds.left, bounds.top, bounds.width, bounds.height);
    m_centre = Steering::CentreOf(bounds);
    return true;
}

void SteeringArea::DrawCross(Steering::Pixel centre) {
    CClientDC dc(this);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, kCrossColour);
    CPen* before = dc.SelectObject(&pen);
    dc.MoveTo(centre.x - kCrossHalf, centre.y);
    dc.LineTo(centre.x + kCrossHalf, centre.y);
    dc.MoveTo(centre.x, centre.y - kCrossHalf);
    dc.LineTo(centre.x, centre.y + kCrossHalf);
    dc.SelectObject(before);
}

Steering::Pixel SteeringArea::ClientCentre() const {
    RECT client{};
    GetClientRect(&client);
    return {client.right / 2, client.bottom / 2};
}

void SteeringArea::TakeScale() {
    RECT client{};
    GetClientRect(&client);
    // An empty client area would divide by zero; a span of 40 degrees over 800 pixels gives 0.05
    // degrees a pixel.
    if (client.right > 0 && client.bottom > 0) {
        m_scaleX = m_spanDeg / client.right;
        m_scaleY = m_spanDeg / client.bottom;
    }
}

bool SteeringArea::Take(UINT message, WPARAM wParam) {
    switch (message) {
    case kLeftDown:
        m_dragging = true;
        return true;
    case kMouseMove:
        if (m_dragging) {
            // The point is stored first, so a callback that asks for Offset gets the new one.
            m_position = postedPoint(wParam);
            m_drive();
        }
        return true;
    case kLeftUp:
        if (m_dragging) {
            m_position = postedPoint(wParam);
        }
        m_dragging = false;
        return true;
    case kRightUp:
        m_scan();
        return true;
    default:
        return false;
    }
}

Steering::Degrees SteeringArea::Offset() const {
    return Steering::Offset(m_position, m_centre, m_scaleX, m_scaleY);
}
