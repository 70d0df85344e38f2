/*
 * Runs the whole program inside InitInstance and keeps its result, which ExitInstance later
 * returns as the exit code.
 */
#include "ptx/mirra/CMirraApp.h"

#include "pointcloud/hostlink/RunReaderProgram.h"
#include "ptx/mirra/CMirraDlg.h"

CMirraApp::CMirraApp() : CWinApp("Mirra") {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CMirraApp::InitInstance() {
    CWinApp::InitInstance();
    m_exitCode = tvx::RunReaderProgram<CMirraDlg>(*this);
    return FALSE;
}
