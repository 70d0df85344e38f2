/*
 * Keeps one Browser per window of the registered class, created and dropped by the window
 * procedure as the window comes and goes. A call on a Browser first moves its place in the
 * history, then goes through record, which logs the resulting page in the browser's own list and
 * in the process-wide one, writes a line to the message sink and, for calls that show a page, runs
 * the viewer. The shared table has one mutex, held for short accesses only. RegisterBrowserClass
 * has to run before such a window is created.
 */
#include "platform/webbrowser/WebBrowser.h"

#include "platform/win32/DrivePath.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tvx::webbrowser {
namespace {

// Browsers live on the thread of their window; the table is shared by all threads.
struct BrowserTable {
    // Guards both the map and the list of calls below.
    std::mutex mutex;
    std::map<HWND, std::unique_ptr<Browser>> browsers;
    std::vector<BrowserCall> calls;
};

BrowserTable& table() {
    static BrowserTable instance;
    return instance;
}

LRESULT CALLBACK BrowserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BrowserTable& t = table();
    if (message == WM_CREATE) {
        std::lock_guard lock(t.mutex);
        t.browsers[hwnd] = std::make_unique<Browser>(hwnd);
    } else if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets. From here on, pointers handed out by
        // BrowserOf for this window dangle.
        std::lock_guard lock(t.mutex);
        t.browsers.erase(hwnd);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string captionOf(HWND window) {
    const HWND parent = GetParent(window);
    // Holds 255 characters and the terminator; a longer caption is cut.
    char16_t text[256] = {};
    GetWindowTextW(parent != nullptr ? parent : window, reinterpret_cast<LPWSTR>(text), 256);
    return Utf16ToUtf8(text);
}

} // namespace

void ShowInViewer(const std::string& address) {
    const char* viewer = std::getenv("TVX_HTML_VIEWER");
    if (viewer == nullptr || *viewer == '\0' || address.empty()) {
        return;
    }
    // The argument array needs writable characters, so both strings are local copies that live
    // until the spawn is done.
    std::string program = viewer;
    std::string file = LocalFileOf(address);
    char* argv[] = {program.data(), file.data(), nullptr};
    pid_t pid = 0;
    // The result is an error number, not -1 with errno. The program is looked up in PATH, and the
    // file name is passed as a single argument, so blanks in it need no quoting.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        MessageSink::Instance().WriteLine("[web browser] cannot run " + program);
        return;
    }
    int status = 0;
    // Blocks the calling thread until the viewer ends, and so leaves no zombie process; its exit
    // status is not used.
    waitpid(pid, &status, 0);
}

void Browser::Navigate(const std::string& address) {
    if (!m_history.empty()) {
        // With pages a and b and a shown, position 0 cuts the history to one entry, and the new
        // page becomes the second.
        m_history.resize(m_position + 1); // a new page drops the pages ahead
    }
    m_history.push_back(address);
    m_position = m_history.size() - 1;
    record("navigate", true);
}

void Browser::GoBack() {
    if (m_position > 0) {
        --m_position;
    }
    record("back", true);
}

void Browser::GoForward() {
    // Adding on the left avoids size() - 1, which would wrap around to a huge number for an empty
    // history.
    if (m_position + 1 < m_history.size()) {
        ++m_position;
    }
    record("forward", true);
}

void Browser::Stop() {
    record("stop", false);
}

void Browser::ExecWB(long command, long option) {
    if (command == kPrintPreview) {
        record("print preview", true);
        return;
    }
    std::string name = "exec ";
    name += std::to_string(command);
    name += ",";
    name += std::to_string(option);
    // Other commands are recorded with both numbers, such as "exec 6,2", and do not run the
    // viewer.
    record(name.c_str(), false);
}

std::string Browser::CurrentAddress() const {
    return m_history.empty() ? std::string() : m_history[m_position];
}

void Browser::record(const char* name, bool showPage) {
    // Callers change the position first, so this is the page shown after the call.
    BrowserCall call{name, CurrentAddress()};
    m_calls.push_back(call);
    {
        BrowserTable& t = table();
        // Released at the end of this block, before the viewer runs; otherwise other threads'
        // browsers would wait for it too.
        std::lock_guard lock(t.mutex);
        t.calls.push_back(call);
    }
    std::string line = "[";
    line += captionOf(m_window);
    line += "] ";
    line += call.name;
    if (!call.address.empty()) {
        line += " ";
        line += call.address;
    }
    MessageSink::Instance().WriteLine(line);
    if (showPage) {
        ShowInViewer(call.address);
    }
}

void RegisterBrowserClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Static so that the class name's characters stay valid after this function returns.
        static const std::u16string name = Utf8ToUtf16(kClassId);
        WNDCLASSW wc{};
        wc.lpfnWndProc = BrowserProc;
        wc.lpszClassName = reinterpret_cast<LPCWSTR>(name.c_str());
        RegisterClassW(&wc);
    });
}

Browser* BrowserOf(HWND window) {
    BrowserTable& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.browsers.find(window);
    return it != t.browsers.end() ? it->second.get() : nullptr;
}

std::vector<BrowserCall> AllCalls() {
    BrowserTable& t = table();
    std::lock_guard lock(t.mutex);
    // Returns a copy made under the lock, which later calls do not change.
    return t.calls;
}

void ClearAllCalls() {
    BrowserTable& t = table();
    std::lock_guard lock(t.mutex);
    // Empties the shared list only; the list inside each Browser stays.
    t.calls.clear();
}

std::string LocalFileOf(const std::string& address) {
    std::string_view path = address;
    for (const std::string_view prefix :
         {std::string_view("file:///"), std::string_view("file://"), std::string_view("file:")}) {
        if (path.substr(0, prefix.size()) == prefix) {
            path.remove_prefix(prefix.size());
            break;
        }
    }
    // Help addresses join a folder and a page with backslashes; here both are separators.
    std::string file = MapToLocalPath(path);
    std::replace(file.begin(), file.end(), '\\', '/');
    return file;
}

} // namespace tvx::webbrowser
