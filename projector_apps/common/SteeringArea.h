// The mouse area of a beam-steering dialog: it finds where the dialog's template puts it, lays
// itself out below that, draws the green cross, turns pixels into degrees over its span and follows
// the person's drag. What driving and scanning do is the dialog's, called back from the area's
// messages.
#pragma once

#include "projector_apps/common/MouseClicker_Static.h"
#include "projector_apps/common/SteeringMath.h"

#include <functional>

class SteeringArea : public MouseClicker_Static {
public:
    // The area spans spanDeg degrees across its client size once the scale is taken; until then a
    // pixel steers startScale degrees each way.
    SteeringArea(double spanDeg, double startScale, std::function<void()> drive, std::function<void()> scan);

    // Moves the area to the dialog's corner and keeps where its template put it.
    void Measure();
    bool Measured() const { return m_measured; }
    // Lays the area out in the dialog's client area and keeps the middle of that as the centre;
    // false, and nothing done, without a window.
    bool Place();
    // The cross, 160 pixels each way, at a point of the area.
    void DrawCross(Steering::Pixel centre);
    // The middle of the area's client rectangle now.
    Steering::Pixel ClientCentre() const;
    // Degrees a pixel from the span and the client size; kept as it was while the area has no size.
    void TakeScale();

    // Takes the messages the area posts: a left press starts a drag; a move while dragging keeps
    // its point and drives; the release keeps its point (while dragging) and ends the drag; a right
    // release scans. False for any other message.
    bool Take(UINT message, WPARAM wParam);
    void EndDrag() { m_dragging = false; }

    Steering::Pixel Centre() const { return m_centre; }
    Steering::Pixel Position() const { return m_position; }
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    // How far the kept point steers from the centre.
    Steering::Degrees Offset() const;

private:
    double m_spanDeg;
    std::function<void()> m_drive;
    std::function<void()> m_scan;
    Steering::Pixel m_templateTopLeft;
    bool m_measured = false;
    Steering::Pixel m_centre;
    Steering::Pixel m_position;
    double m_scaleX;
    double m_scaleY;
    bool m_dragging = false;
};
