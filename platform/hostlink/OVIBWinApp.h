// The application base of an instrument program: it holds the program's one instrument, runs its
// start-up (settings, command line, logon) in InitInstance, and saves its settings at the end.
#pragma once

#include "platform/hostlink/OVInstBase.h"
#include "platform/mfc/CWinApp.h"

class OVIBWinApp : public CWinApp {
public:
    explicit OVIBWinApp(LPCTSTR appName = nullptr) : CWinApp(appName) {}

    // Settings, command line and logon of the instrument; FALSE when the program is to end, having
    // failed.
    BOOL StartInstrument(OVInstBase& instrument);
    // Saves the instrument's settings; the program's exit code: 1 when it failed, else 0.
    int ExitInstance() override;

    OVInstBase* m_pInstrument = nullptr;

protected:
    int m_exitCode = 0;
};
