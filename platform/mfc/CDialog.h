// The framework's dialog: a template of the program's resources, run modally (DoModal) or modeless
// (Create); IDOK and IDCANCEL end it through OnOK and OnCancel.
#pragma once

#include "platform/mfc/CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr)
        : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

    // The value given to EndDialog; -1 when the dialog could not be created or its loop ended on a
    // quit message.
    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // The template's resource id (0 when none was given), and the value EndDialog gave so far (-1
    // before it ran), which tools that follow the dialogs read.
    UINT GetTemplateId() const { return m_nIDTemplate; }
    INT_PTR GetModalResult() const { return m_nModalResult; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A command (no control's notification, no system command) that the dialog's maps leave goes on
    // to the application object's message map, as the framework routes it.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Keyboard input of the dialog and its controls goes through the dialog manager (Tab, Enter,
    // Escape), also when code pumps messages itself inside a handler.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The dialog procedure of framework dialogs: routes every message through the message maps;
    // what they do not handle gets the dialog manager's default processing.
    static INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Runs the template modally; the loop offers every message to the application's
    // PreTranslateMessage first (message boxes and file dialogs do not). EndDialog's value, or -1.
    INT_PTR RunModalTemplate(HINSTANCE instance, const void* dialogTemplate);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    const void* findTemplate() const;

    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()
};

class CDialogEx : public CDialog {
    DECLARE_DYNAMIC(CDialogEx)

public:
    CDialogEx() = default;
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
};
