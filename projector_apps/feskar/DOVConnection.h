// Feskar's connection dialog (template 131, "Connect to Orvalis"): the host instrument to be, and
// whether the LPT Operator program is reached on a named computer or not at all (work offline).
// There is no Cancel button: closing the window cancels.
#pragma once

#include "platform/hostlink/OVBrowseTree.h"
#include "platform/rudave/DialogSupport.h"

class DOVConnection : public TVXModuleDialog {
public:
    static constexpr UINT IDD = 131;

    explicit DOVConnection(CWnd* parent = nullptr);

    CString m_host;
    CString m_instrumentName;
    unsigned m_index = 0;
    OVBrowseTree m_tree;
    int m_showAll = 0;
    // 0 connect to the Operator, 1 work offline.
    int m_connection = 0;
    CString m_computerName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy();
    LRESULT OnShowWindow(WPARAM show, LPARAM status);
    void OnShowAll();
    void OnConnectToOperator();
    void OnWorkOffline();
    void OnThisComputer();
    void OnHelp();

private:
    void setOperatorControls(bool offline);

    DECLARE_MESSAGE_MAP()
};
