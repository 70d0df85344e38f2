// Data exchange between a dialog's controls and its members (DoDataExchange).
#pragma once

#include "platform/win32/WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds the control object to the dialog's control with that id, once; its messages then go
// through the object's message map.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
