// The framework's application: one object per program, created before main runs. The framework's
// entry (AfxWinMain, called by the main of tvx_mfc_main) runs InitInstance, then the message loop
// when InitInstance returns TRUE, then ExitInstance.
#pragma once

#include "CCmdTarget.h"
#include "CCommandLineInfo.h"

class CWnd;

inline constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Calls ParseParam of info once per command-line parameter. On Linux only '-' marks a switch,
    // since '/' begins every absolute path.
    void ParseCommandLine(CCommandLineInfo& info);

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
    int m_argc = 0; // the program's arguments, set by AfxWinMain
    char** m_argv = nullptr;
};

// Runs the application object with the program's arguments; the program's exit code.
int AfxWinMain(int argc, char** argv);
