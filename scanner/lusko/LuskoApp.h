// The scanner program's application object: it owns the scanner bridge's interactor and the
// instrument, and InitInstance is the program's whole life: sockets, settings and command line,
// logon, the main dialog, then settings saved, scanner disconnected, both objects deleted.
#pragma once

#include "platform/mfc/CWinApp.h"
#include "scanner/instrument/ILuskoApp.h"

class CreaformInteractor;
class OVInstBase;

class CLuskoApp : public CWinApp, public ILuskoApp {
public:
    CLuskoApp();
    ~CLuskoApp() override;

    // Always FALSE: the program ends when it returns.
    BOOL InitInstance() override;
    // The exit code: 1 when the program could not start (sockets, logon), else 0.
    int ExitInstance() override { return m_exitCode; }
    virtual OVInstBase* GetOVIB();

    OVLusko* GetInstrument() override { return m_pInstrument; }
    bool ConnectToHdw() override;

    // Deletes the interactor, then the instrument.
    void CleanUp();

    CreaformInteractor* m_pInteractor = nullptr;
    OVLusko* m_pInstrument = nullptr;

protected:
    // Windows Sockets start-up; false when they cannot start.
    virtual bool StartSockets();

    // The framework's help command goes to CWinApp::OnHelp.
    DECLARE_MESSAGE_MAP()

private:
    int m_exitCode = 0;
};
