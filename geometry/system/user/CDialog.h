// A modal dialog whose template is taken in the caller's language with the parent's font size.
// Derived dialogs override the handlers they need; the base routes the window's messages to them.
#pragma once

#include "geometry/system/user/CDialogBase.h"

namespace System::User {

class CDialog : public CDialogBase {
public:
    CDialog() = default;

    // Runs the dialog modally with this object bound to it: the template of that id in exactly that
    // language, its font size set from the parent's font; without such a template (or memory for its
    // copy) the template the platform picks by id, as it stands. The value given to EndDialog, or
    // the platform's failure value when the dialog cannot be made.
    INT_PTR DoModal(HINSTANCE instance, WORD templateId, HWND parent, LANGID language);

    virtual BOOL EndDialog(INT_PTR result);
    // WM_DEVICECHANGE; nonzero grants, zero refuses a query. The base refuses.
    virtual BOOL OnDeviceChange(WPARAM event, LPARAM data);
    virtual LRESULT OnHScroll(WORD code, WORD position, HWND scrollBar);
    // Centres the dialog on its parent (on the desktop without one) and returns TRUE. Derived
    // dialogs call it first.
    virtual BOOL OnInitDialog(HWND focus);
    // Routes one message to its handler. The result follows the platform's dialog rules: nonzero
    // says "handled"; the window's result of a notification is in its message-result slot.
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The module and language DoModal was given; 0 before. Derived dialogs load strings in it.
    HINSTANCE GetInstance() const { return m_instance; }
    LANGID GetLanguage() const { return m_language; }

private:
    static INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_instance = nullptr;
    LANGID m_language = 0;
};

} // namespace System::User
