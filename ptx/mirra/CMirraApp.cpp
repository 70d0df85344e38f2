#include "CMirraApp.h"

#include "CAsyncSocket.h"
#include "CMirraDlg.h"
#include "ConversionResources.h"
#include "tvxE57CommandLineInfo.h"

CMirraApp::CMirraApp() : CWinApp("Mirra") {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CMirraApp::InitInstance() {
    InitCommonControls();
    CWinApp::InitInstance();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    tvxE57CommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    CMirraDlg dlg;
    if (commandLine.m_portValid) {
        dlg.m_hostLink.m_destination.Set(commandLine.m_host, commandLine.m_port);
        dlg.m_sourceFile = commandLine.m_sourceFile;
    }
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
