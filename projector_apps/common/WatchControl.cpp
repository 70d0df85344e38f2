/*
 * Keeps a control at fixed distances from its dialog's edges and paints a set of text boxes there.
 * Init must run before Draw, because Draw sizes the control from the margins that Init stores. The
 * Configure methods call Clear and then add boxes, which start with TextBox's own colours, so the
 * colour setters reach those boxes only when called afterwards.
 */
#include "projector_apps/common/WatchControl.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/CRect.h"

void WatchControl::Init(CWnd* dialog) {
    CRect control, frame;
    GetWindowRect(&control);
    dialog->GetWindowRect(&frame);
    TopMargin = control.top - frame.top;
    BottomMargin = frame.bottom - control.bottom;
    LeftMargin = control.left - frame.left;
    RightMargin = frame.right - control.right;
}

void WatchControl::Draw(CWnd* dialog) {
    if (dialog == nullptr || m_hWnd == nullptr || !IsWindow(m_hWnd)) {
        return;
    }
    CRect frame;
    dialog->GetWindowRect(&frame);
    // Margins of 20 and 30 in a frame 500 wide leave 450.
    const int width = frame.Width() - LeftMargin - RightMargin;
    const int height = frame.Height() - TopMargin - BottomMargin;
    MoveWindow(LeftMargin, TopMargin, width, height, TRUE);
    // The painting goes to the dialog's surface, not the control's.
    CClientDC dc(dialog);
    dc.SetTextColor(TextColour);
    dc.FillSolidRect(LeftMargin, TopMargin, width, height, BackgroundColour);
    const CRect area(LeftMargin, TopMargin, LeftMargin + width, TopMargin + height);
    for (const auto& box : Boxes) {
        box->Draw(&dc, area, 0);
    }
}

void WatchControl::addBox(Vector2D topLeft, Vector2D bottomRight) {
    auto box = std::make_unique<TextBox>();
    box->TopLeft = topLeft;
    box->BottomRight = bottomRight;
    Boxes.push_back(std::move(box));
}

void WatchControl::ConfigureFull() {
    Clear();
    addBox({0, 0}, {1.0, 1.0});
}

void WatchControl::Configure2Rows(double split) {
    Clear();
    // Both boxes share the split edge: 0.25 of a 200-pixel height puts it at pixel 50.
    addBox({0, 0}, {1.0, split});
    addBox({0, split}, {1.0, 1.0});
}

void WatchControl::Configure2Columns(double split) {
    Clear();
    addBox({0, 0}, {split, 1.0});
    addBox({split, 0}, {1.0, 1.0});
}

void WatchControl::SetTxtColor(DWORD colour) {
    // Nothing is repainted here; the next Draw shows the new colour.
    TextColour = colour;
    for (const auto& box : Boxes) {
        box->TextColour = colour;
    }
}

void WatchControl::SetBkColor(DWORD colour) {
    BackgroundColour = colour;
    for (const auto& box : Boxes) {
        box->BackgroundColour = colour;
    }
}
