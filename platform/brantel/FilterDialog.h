// The filter's own modal dialog: the type as four radio buttons and one edit per parameter. OK takes
// each value the filter accepts; a refused value keeps the one before.
#pragma once

#include "platform/brantel/Filters.h"
#include "platform/mfc/CDialog.h"

class FilterDialog : public CDialog {
public:
    FilterDialog(Filters& filters, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    Filters& m_filters;
};
