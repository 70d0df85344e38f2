// The framework's application: one object per program, created before main runs. The framework's
// entry (AfxWinMain, called by the main of tvx_mfc_main) runs InitInstance, then the message loop
// when InitInstance returns TRUE, then ExitInstance.
#pragma once

#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CCommandLineInfo.h"

#include <string>

class CWnd;

inline constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;
// The framework's help command (F1 in its windows sends it to the main window).
inline constexpr UINT ID_HELP = 0xE146;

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

    // The framework's help for the program, for a message map to route ID_HELP to: no help system
    // exists here, so the request is only recorded (MessageSink::HelpRecords).
    void OnHelp();

    // An icon of the program's resources (nullptr when it has none).
    HICON LoadIcon(UINT id) const;

    // The application's profile: with a registry key, values of
    // HKEY_CURRENT_USER\Software\<key>\<application name>\<section> (numbers as REG_DWORD, texts as
    // REG_SZ); without one, the INI file "<application name>.ini" in the working folder.
    void SetRegistryKey(LPCTSTR key);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    // Calls ParseParam of info once per command-line parameter. On Linux only '-' marks a switch,
    // since '/' begins every absolute path.
    void ParseCommandLine(CCommandLineInfo& info);

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
    LPCTSTR m_pszRegistryKey = nullptr;

private:
    // The open key of a profile section in the registry, or nullptr (create: make it when missing).
    HKEY sectionKey(LPCTSTR section, bool create) const;
    std::u16string profileFile() const;
    std::string m_registryKey;

public:
    int m_argc = 0; // the program's arguments, set by AfxWinMain
    char** m_argv = nullptr;
};

// Offers a message to the windows it is meant for (a dialog takes its keyboard input); TRUE when one
// of them has handled it, so that it is not dispatched.
BOOL AfxPreTranslateMessage(MSG* msg);

// Runs the application object with the program's arguments; the program's exit code. A lone
// "--help" or "-h" prints the program's help instead (ProgramHelp.h) and gives 0. Modal dialogs that
// no script drives are operated from the terminal when a person is there (TerminalDriver.h).
int AfxWinMain(int argc, char** argv);
