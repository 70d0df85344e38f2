// Mirra's application: initialises sockets, reads the command line and runs the main dialog once.
#pragma once

#include "platform/mfc/Afx.h"

class CMirraApp : public CWinApp {
public:
    CMirraApp();
    // Always FALSE: the program ends when the dialog closes.
    BOOL InitInstance() override;
    // 1 after a failed stand-alone conversion or connection, else 0.
    int ExitInstance() override { return m_exitCode; }

private:
    int m_exitCode = 0;
};
