/*
 * Opens the progress window on the first text and only changes its message while it is open, so
 * callers need not track the window's state.
 */
#include "projector_apps/feskar/operator/OperatorProgress.h"

#include "platform/rudave/Delay.h"
#include "platform/rudave/TVXLang.h"

void OperatorProgress::Show(const CString& text) {
    const CString shown = TVXLang.Translate(text);
    if (m_window.IsOpen()) {
        m_window.SetMsg(shown);
    } else {
        m_window.Create(shown);
    }
}

void OperatorProgress::Fail(const CString& text) {
    Show(text);
    // The pause comes before Kill, so the text stays up for a while.
    Delay(1.5, 0);
    m_window.Kill();
}

bool OperatorProgress::CancelPressed() {
    if (!m_window.Cancelled()) {
        return false;
    }
    m_window.Kill();
    return true;
}
