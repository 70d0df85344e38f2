// The about box (template 100): version, maker and the scanners served.
#pragma once

#include "platform/mfc/CDialog.h"

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
};
