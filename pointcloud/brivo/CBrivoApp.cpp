/*
 * Runs the dialog to its end inside InitInstance, then returns FALSE so that MFC skips its message
 * loop.
 */
#include "pointcloud/brivo/CBrivoApp.h"

#include "pointcloud/brivo/CBrivoDlg.h"
#include "pointcloud/hostlink/RunReaderProgram.h"

CBrivoApp::CBrivoApp() : CWinApp("Brivo") {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CBrivoApp::InitInstance() {
    CWinApp::InitInstance();
    m_exitCode = tvx::RunReaderProgram<CBrivoDlg>(*this);
    return FALSE;
}
