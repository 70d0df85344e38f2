// A static control that keeps its margins to its dialog and draws a list of text boxes it owns into
// the rectangle it covers.
#pragma once

#include "platform/mfc/CStatic.h"
#include "projector_apps/common/TextBox.h"

#include <memory>
#include <vector>

class WatchControl : public CStatic {
public:
    WatchControl() = default;
    ~WatchControl() override { Clear(); }

    // Records the distances between the control's and the dialog's window rectangles.
    void Init(CWnd* dialog);
    // Moves and sizes the control to keep those distances, fills its rectangle on the dialog's
    // device context and draws every text box into it; nothing without a dialog or a control window.
    void Draw(CWnd* dialog);
    void Clear() { Boxes.clear(); }
    void ConfigureFull();
    void Configure2Rows(double split);
    void Configure2Columns(double split);
    // Colour the boxes present now; boxes added later keep their own defaults.
    void SetTxtColor(DWORD colour);
    void SetBkColor(DWORD colour);

    std::vector<std::unique_ptr<TextBox>> Boxes;
    int TopMargin = 0;
    int BottomMargin = 0;
    int LeftMargin = 0;
    int RightMargin = 0;
    DWORD BackgroundColour = 0x808080;
    DWORD TextColour = 0;

private:
    void addBox(Vector2D topLeft, Vector2D bottomRight);
};
