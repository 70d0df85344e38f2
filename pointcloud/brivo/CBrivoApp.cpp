#include "CBrivoApp.h"

#include "CAsyncSocket.h"
#include "CBrivoDlg.h"
#include "ConversionResources.h"
#include "tvxE57CommandLineInfo.h"

CBrivoApp::CBrivoApp() : CWinApp("Brivo") {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CBrivoApp::InitInstance() {
    InitCommonControls();
    CWinApp::InitInstance();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    tvxE57CommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    CBrivoDlg dlg;
    if (commandLine.m_portValid) {
        dlg.m_hostLink.m_destination.Set(commandLine.m_host, commandLine.m_port);
        dlg.m_sourceFile = commandLine.m_sourceFile;
    }
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
