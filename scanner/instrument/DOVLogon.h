// The host logon dialog (template 129): the tree of the host's instruments of the scanner's type,
// "Show All Network Components", OK and Cancel. OK or a double click on an instrument takes the
// pick; with none picked a box says so and the dialog stays.
#pragma once

#include "platform/hostlink/OVBrowseTree.h"
#include "platform/rudave/DialogSupport.h"

class DOVLogon : public TVXModuleDialog {
    DECLARE_DYNAMIC(DOVLogon)

public:
    explicit DOVLogon(CWnd* parent = nullptr);

    // The chosen host instrument: in before the dialog runs, out on OK.
    CString m_host;
    CString m_instrumentName;
    int m_index = 0;
    OVBrowseTree m_browseTree;
    bool m_showAll = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnShowAll();
    void OnDoubleClick(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()
};
