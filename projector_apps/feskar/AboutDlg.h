// Feskar's about box (template 100): the version line and the program's lines, translated.
#pragma once

#include "platform/mfc/CDialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    BOOL OnInitDialog() override;
};
