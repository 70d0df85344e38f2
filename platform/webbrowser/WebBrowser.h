// The web-browser control, headless: a window of the browser's class (its class identifier, so
// that dialog templates can hold it) that keeps a history of addresses and records every call.
// Each call is written to standard error through the message sink as "[caption] call address",
// the caption being the browser's parent window's. When TVX_HTML_VIEWER names a program, navigate,
// back, forward and print preview run it (no shell, waited for) with the page's local file.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>
#include <vector>

namespace tvx::webbrowser {

// The browser control's class identifier, also the window class of its windows.
inline constexpr char kClassId[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

// The browser's dispatch numbers.
enum DispatchId : long {
    kGoBack = 100,
    kGoForward = 101,
    kNavigate = 104,
    kStop = 106,
    kExecWB = 502,
};

// ExecWB's print preview command.
inline constexpr long kPrintPreview = 7;

struct BrowserCall {
    std::string name;    // "navigate", "back", "forward", "stop", "print preview", "exec"
    std::string address; // the page shown after the call ("" when none)
};

class Browser {
public:
    explicit Browser(HWND window) : m_window(window) {}

    void Navigate(const std::string& address);
    // At the ends of the history these stay on the page shown.
    void GoBack();
    void GoForward();
    void Stop();
    void ExecWB(long command, long option);

    std::string CurrentAddress() const;
    const std::vector<BrowserCall>& Calls() const { return m_calls; }

private:
    void record(const char* name, bool showPage);

    HWND m_window;
    std::vector<std::string> m_history;
    std::size_t m_position = 0; // index of the page shown in m_history
    std::vector<BrowserCall> m_calls;
};

// Registers the browser's window class once; safe to call again.
void RegisterBrowserClass();
// The browser of a window of that class, or nullptr.
Browser* BrowserOf(HWND window);
// Every call of every browser of this process, in order.
std::vector<BrowserCall> AllCalls();
void ClearAllCalls();

// Runs the viewer named by TVX_HTML_VIEWER, if any, with the address's local file (no shell) and
// waits for it.
void ShowInViewer(const std::string& address);

// The local file a page's address stands for ("file:" prefixes dropped, drive letters mapped,
// backslashes made slashes).
std::string LocalFileOf(const std::string& address);

} // namespace tvx::webbrowser
