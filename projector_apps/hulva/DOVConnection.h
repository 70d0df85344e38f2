// The host connection dialog (template 131): the host's instruments in a tree; OK takes the
// selected one, and only a valid choice ends the dialog; "??" shows the start-up help page.
#pragma once

#include "platform/hostlink/OVBrowseTree.h"
#include "platform/rudave/DialogSupport.h"

class DOVConnection : public TVXModuleDialog {
public:
    explicit DOVConnection(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The choice: in before the dialog runs, out when it ends with OK.
    CString m_host;
    CString m_instrument;
    int m_index = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void OnDefault() { OnOK(); }
    void OnShowAll();
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void OnHelp();

    OVBrowseTree m_tree;
    BOOL m_showAll = FALSE;

    DECLARE_MESSAGE_MAP()
};
