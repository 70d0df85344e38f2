/*
 * Starts the program and runs its message loop around one application object. The constructor
 * records that object in g_app, so it must exist before AfxWinMain fetches it, fills in the
 * arguments and calls InitInstance and then Run.
 */
#include "platform/mfc/CWinApp.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/ProgramHelp.h"
#include "platform/win32/Display.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/driver/TerminalDriver.h"

#include <cstdio>

namespace {
CWinApp* g_app = nullptr;
} // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
    g_app = this;
}

CWinApp::~CWinApp() {
    // Only the recorded object clears the pointer, so destroying an earlier one leaves a later one
    // in place.
    if (g_app == this) {
        g_app = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

BOOL AfxPreTranslateMessage(MSG* msg) {
    // Climbs from the target window through its parents, so a control is asked before the dialog
    // around it. Handles without a permanent CWnd are passed over.
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = GetParent(hwnd)) {
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd); wnd != nullptr && wnd->PreTranslateMessage(msg)) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    return AfxPreTranslateMessage(msg);
}

void CWinApp::OnHelp() {
    tvx::MessageSink::Instance().RecordHelp(m_pszAppName != nullptr ? m_pszAppName : "");
}

HICON CWinApp::LoadIcon(UINT id) const {
    return LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

int CWinApp::Run() {
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 on failure, and both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    ExitInstance();
    // After WM_QUIT this is the code given to PostQuitMessage; the result of ExitInstance counts
    // only when InitInstance returns FALSE.
    return static_cast<int>(msg.wParam);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    for (int i = 1; i < m_argc; ++i) {
        const char* param = m_argv[i];
        const BOOL isSwitch = param[0] == '-' ? TRUE : FALSE;
        // "-x" arrives as "x" with the switch flag set, and the last argument has the final flag
        // set.
        info.ParseParam(isSwitch ? param + 1 : param, isSwitch, i + 1 == m_argc ? TRUE : FALSE);
    }
}

int AfxWinMain(int argc, char** argv) {
    // Answered before the display starts, so help needs neither a display nor an application
    // object.
    if (const tvx::ProgramHelp* help = tvx::ProgramHelpEntry::Current();
        help != nullptr && tvx::AsksForHelp(argc, argv)) {
        std::fputs(tvx::ProgramHelpText(*help).c_str(), stdout);
        return 0;
    }
    tvx::driver::AnswerDialogsAtTerminal();
    tvx::StartDisplay();
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        tvx::MessageSink::Instance().WriteLine("no application object");
        return 1;
    }
    app->m_argc = argc;
    app->m_argv = argv;
    app->m_hInstance = AfxGetInstanceHandle();
    if (!app->InitInstance()) {
        return app->ExitInstance();
    }
    return app->Run();
}
