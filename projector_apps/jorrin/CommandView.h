// What the host's measurement-plan commands reach of the main dialog beyond the device layer's view:
// its Next and Previous, the part-mode and colour buttons, the numbers written back and the filter
// button's caption. The main dialog implements it; tests give their own.
#pragma once

#include "projector_apps/jorrin/JorrinDialogView.h"

namespace Jorrin {

class CommandView : public JorrinDialogView {
public:
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // 0 "Add to Part", 1 "Make New Part".
    virtual void SetPartMode(int mode) = 0;
    // 0 Red, 1 Green, 2 Yellow.
    virtual void SetColourChoice(int choice) = 0;
    // Writes the numbers into the dialog's controls.
    virtual void WriteDialog(const DialogValues& values) = 0;
    virtual void SetFilterCaption(const CString& caption) = 0;

protected:
    ~CommandView() = default;
};

} // namespace Jorrin
