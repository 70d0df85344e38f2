// Feskar's application: creates the instrument and the LPT Operator client, logs on to the host,
// runs the main dialog and saves the settings afterwards.
#pragma once

#include "platform/mfc/CWinApp.h"

class CFeskarDlg;
class LPTOperator;
class OVLPTProjector;

class CFeskarApp : public CWinApp {
public:
    CFeskarApp();
    ~CFeskarApp() override;
    CFeskarApp(const CFeskarApp&) = delete;
    CFeskarApp& operator=(const CFeskarApp&) = delete;

    // The whole life of the program; always FALSE.
    BOOL InitInstance() override;
    // The exit code: 1 when the program could not start (sockets, logon), else 0.
    int ExitInstance() override { return m_exitCode; }

    // The main dialog while it runs, else nullptr.
    CFeskarDlg* MainDialog() const;

    OVLPTProjector* m_pInstrument;
    LPTOperator* m_pOperator;
    CString m_version;
    // Whether the end of InitInstance wrote the settings file.
    bool m_settingsSaved = false;

private:
    void deleteObjects();

    int m_exitCode = 0;
};

CFeskarApp* GetFeskarApp();
