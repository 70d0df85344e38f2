/*
 * Owns the instrument and the Operator client and fixes the order in which they live and die.
 * InitInstance does the whole run inside one call: sockets, command line, logon, then a modal main
 * dialog whose address is lent to the framework and the client only while it exists. Both objects
 * are deleted on the paths after a failed logon and after the dialog, and otherwise by the
 * destructor.
 */
#include "projector_apps/feskar/FeskarApp.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CAsyncSocket.h"
#include "platform/win32/CommCtrl.h"
#include "projector_apps/feskar/FeskarDlg.h"
#include "projector_apps/feskar/FeskarResources.h"
#include "projector_apps/feskar/OVLPTProjector.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

CFeskarApp* GetFeskarApp() {
    // The unchecked cast holds because the program's one application object is a CFeskarApp.
    return static_cast<CFeskarApp*>(AfxGetApp());
}

CFeskarApp::CFeskarApp() : CWinApp("Feskar"), m_pInstrument(nullptr), m_pOperator(new LPTOperator()) {
    // The instrument's settings record holds the client's, so the client comes first.
    m_pInstrument = new OVLPTProjector();
}

CFeskarApp::~CFeskarApp() {
    deleteObjects();
}

void CFeskarApp::deleteObjects() {
    // The instrument goes first because its settings record refers to the client's. Null pointers
    // make the destructor's second call do nothing.
    delete m_pInstrument;
    m_pInstrument = nullptr;
    delete m_pOperator;
    m_pOperator = nullptr;
}

CFeskarDlg* CFeskarApp::MainDialog() const {
    return dynamic_cast<CFeskarDlg*>(m_pMainWnd);
}

BOOL CFeskarApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        m_exitCode = 1;
        return FALSE;
    }
    // The help page's browser control needs no container set-up here.
    SetRegistryKey("Torvane");
    m_pInstrument->ParseCommandLine(m_argc, m_argv);
    m_version = "2013.01.29";
    m_pInstrument->DoInitInstanceStuff(true);
    if (m_pInstrument->Logon() == 0) {
        deleteObjects();
        m_exitCode = 1;
        return FALSE;
    }
    {
        CFeskarDlg dialog;
        m_pMainWnd = &dialog;
        m_pOperator->SetProgram(&dialog);
        dialog.DoModal();
        // Saving needs the instrument, so it precedes deleteObjects; the dialog is still alive
        // here too.
        m_settingsSaved = m_pInstrument->SaveSettings() != FALSE;
        m_pOperator->SetProgram(nullptr);
        m_pMainWnd = nullptr;
    }
    deleteObjects();
    return FALSE;
}
