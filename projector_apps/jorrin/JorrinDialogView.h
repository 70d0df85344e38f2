// What the device layer reads and writes of the program's main dialog. The main dialog implements
// it; tests and the jorrin-device tool give their own.
#pragma once

#include "platform/mfc/CString.h"

class CWnd;

namespace Jorrin {

// The dialog's numbers as the person left them.
struct DialogValues {
    int intensityPercent = 100;
    double searchRadiusDeg = 0.3;
    double searchTimeoutSec = 2.0;
};

class JorrinDialogView {
public:
    // Reads the dialog's controls into its numbers and returns them.
    virtual DialogValues ReadDialog() = 0;
    virtual void ShowAlignmentPath(const CString& path) = 0;
    virtual void ShowProjectionPath(const CString& path) = 0;
    virtual void SetDeviceLabel(const CString& text) = 0;
    // The owner of message boxes and of the device layer's dialogs; may be null.
    virtual CWnd* Window() = 0;

protected:
    ~JorrinDialogView() = default;
};

} // namespace Jorrin
