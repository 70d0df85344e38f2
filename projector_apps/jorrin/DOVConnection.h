// The host connection dialog of the logon: the host's instruments of type 154 in a browse tree, a
// check box that shows every network component, and OK (also Enter and a double click) that takes
// the selected instrument.
#pragma once

#include "platform/hostlink/OVBrowseTree.h"
#include "platform/rudave/DialogSupport.h"

class DOVConnection : public TVXModuleDialog {
public:
    DOVConnection(const CString& host, const CString& instrumentName, int index, CWnd* parent = nullptr);

    CString m_host;
    CString m_instrumentName;
    int m_index;
    OVBrowseTree m_tree;
    int m_showAll = 0;

    static constexpr const char* kNoInstrument =
        "Please Select a valid OV instrument to connect to.\nYou will need to have OV running and the "
        "proper instrument added to the model.";

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Ends with OK when the tree holds a returnable instrument; otherwise a box and the dialog stays.
    void OnOK() override;

private:
    void OnShowAll();
    void OnDoubleClick(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()
};
