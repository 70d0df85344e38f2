// The progress window of the client's sequences: texts translated before they show, the bar out
// of 20, a failure text shown for 1.5 s before the window closes, and the cancel check. After a
// failure has closed the window, the next text opens it again.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/rudave/TVXProgress.h"

class OperatorProgress {
public:
    void Show(const CString& text);
    void Fail(const CString& text);
    void Update(int position) { m_window.Update(position, 20); }
    // True (and the window closed) when the user pressed the window's cancel button.
    bool CancelPressed();
    void Close() { m_window.Kill(); }

private:
    TVXProgress m_window;
};
