/*
 * Starts the scanner program, runs its main dialog and shuts it down again. The constructor
 * creates the interactor and the instrument, InitInstance uses both in a fixed order, and CleanUp
 * deletes them on whichever path comes first.
 */
#include "scanner/lusko/LuskoApp.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CAsyncSocket.h"
#include "platform/rudave/DialogSupport.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "scanner/bridge/CreaformInteractor.h"
#include "scanner/instrument/LuskoResources.h"
#include "scanner/instrument/OVLusko.h"
#include "scanner/lusko/LuskoDlg.h"

namespace {

constexpr DWORD kAllWin95Classes = 0xFF;

} // namespace

BEGIN_MESSAGE_MAP(CLuskoApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CLuskoApp::CLuskoApp() : CWinApp("Lusko") {
    m_pInteractor = new CreaformInteractor();
    m_pInstrument = new OVLusko();
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

CLuskoApp::~CLuskoApp() {
    // Covers the exit after a socket failure, where InitInstance leaves both objects alive. After
    // the other exits the pointers are already null and this does nothing.
    CleanUp();
}

OVInstBase* CLuskoApp::GetOVIB() {
    return m_pInstrument;
}

bool CLuskoApp::ConnectToHdw() {
    // The interactor is null once CleanUp has run; a request after that answers false.
    return m_pInteractor != nullptr && m_pInteractor->ConnectToHdw();
}

bool CLuskoApp::StartSockets() {
    return AfxSocketInit() != FALSE;
}

void CLuskoApp::CleanUp() {
    delete m_pInteractor;
    m_pInteractor = nullptr;
    delete m_pInstrument;
    m_pInstrument = nullptr;
}

BOOL CLuskoApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), kAllWin95Classes};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    if (!StartSockets()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        m_exitCode = 1;
        return FALSE;
    }
    // The control container and the shell manager have nothing to do in this build.
    SetRegistryKey("Torvane");
    m_pInstrument->DoInitInstanceStuff(true);
    m_pInstrument->ParseCommandLine(m_argc, m_argv);
    if (m_pInstrument->Logon() == 0) {
        CleanUp();
        m_exitCode = 1;
        return FALSE;
    }
    {
        // The dialog holds references to both objects, so the inner block destroys it before
        // CleanUp deletes them.
        CLuskoDlg dialog(*m_pInstrument, *m_pInteractor);
        m_pMainWnd = &dialog;
        DlgFontCode::PreModalWithFont(dialog, IDD_LUSKO_DIALOG, TVXLang.dialogFontSize,
                                      TVXLang.dialogFontFace, AfxGetResourceHandle());
        dialog.DoModal();
        // Nothing may reach the ended dialog: the instrument and the bridge fall back on their own
        // fields from here on.
        m_pMainWnd = nullptr;
    }
    // Saving has to wait until DoModal returns, because the dialog writes its names and choices to
    // the instrument as it closes.
    m_pInstrument->SaveSettings();
    m_pInteractor->DisconnectFromHdw();
    CleanUp();
    // FALSE makes the framework skip its message loop and go straight to ExitInstance.
    return FALSE;
}
