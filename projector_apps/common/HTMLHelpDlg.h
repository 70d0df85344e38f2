// The help page dialog of the projector programs: a page of the host's help folder
// ("<help folder>ButtonHelp\<page>") in the web browser, with Back, Next, Stop and Print. The page is
// loaded by a timer once the dialog is on screen; the browser follows the dialog's size. Its
// template is HTMLHelpDlg.rc, which each program includes.
#pragma once

#include "platform/mfc/CDialog.h"
#include "projector_apps/common/CExplorer2.h"

class HTMLHelpDlg : public CDialog {
    DECLARE_DYNAMIC(HTMLHelpDlg)
public:
    static constexpr UINT IDD = 171;
    static constexpr UINT_PTR kLoadTimer = 1025;

    explicit HTMLHelpDlg(CWnd* parent = nullptr);

    CExplorer2 m_browser;
    CWnd m_back;
    CWnd m_next;
    CWnd m_stop;
    CWnd m_print;
    // The caption; empty keeps the template's.
    CString m_title;
    // The page, relative to the help folder's "ButtonHelp" folder; empty shows no page.
    CString m_page;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    LRESULT OnSize(WPARAM type, LPARAM size);
    // The placement is restored when the dialog is shown and saved when it is destroyed.
    LRESULT OnShowWindow(WPARAM show, LPARAM status);
    void OnDestroy();
    void OnBack();
    void OnNext();
    void OnStop();
    void OnPrint();

    DECLARE_MESSAGE_MAP()
};
