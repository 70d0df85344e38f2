// The two choosers of the connect sequence: a drop-down list of row texts filled by the caller. At
// start every row goes into the list and row 0 is selected; each selection change stores the
// selected row; OK ends with it.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CStringArray.h"

namespace Jorrin {

class SelectRowDialog : public CDialog {
public:
    SelectRowDialog(UINT templateId, int listId, CWnd* parent)
        : CDialog(templateId, parent), m_listId(listId) {}

    BOOL OnInitDialog() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CStringArray m_rows;
    int m_chosen = 0;

private:
    int m_listId;
};

// "Select Gateway", list 1054 "Available Gateways".
class DSelectGateway : public SelectRowDialog {
public:
    explicit DSelectGateway(CWnd* parent = nullptr);
};

// "Select Projector", list 1053 "Bus Address  Serial Number".
class DSelectProjector : public SelectRowDialog {
public:
    explicit DSelectProjector(CWnd* parent = nullptr);
};

} // namespace Jorrin
