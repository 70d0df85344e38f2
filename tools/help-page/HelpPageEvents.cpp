/*
 * Turns the state of a help dialog and the recorded calls of its browser into JSON Lines.
 * KeepStandardOutputForJson has to run before the first Print for the lines to have a stream of
 * their own; until then they go to the ordinary standard output. Event starts a line, callers add
 * fields, and Print closes and writes it. Printer remembers the button states and the number of
 * calls already told, so it can be asked again after each action and prints only what is new.
 */
#include "tools/help-page/HelpPageEvents.h"

#include "platform/webbrowser/WebBrowser.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace helppage {
namespace {

using tvx::JsonObject;

constexpr int kBrowser = 1032;
constexpr int kButtons[] = {1043, 1054, 1053, 1051}; // "<< Back", "Next >>", "Stop", "Print"

std::FILE* g_out = stdout;

// The browser's method behind each recorded call, with its dispatch number.
struct Method {
    const char* name;
    long dispatch;
};
// Keyed by the name under which the browser records a call; two of those names lead to the same
// ExecWB method and dispatch number.
const std::map<std::string, Method>& methods() {
    static const std::map<std::string, Method> kMethods = {
        {"navigate", {"Navigate", tvx::webbrowser::kNavigate}},
        {"back", {"GoBack", tvx::webbrowser::kGoBack}},
        {"forward", {"GoForward", tvx::webbrowser::kGoForward}},
        {"stop", {"Stop", tvx::webbrowser::kStop}},
        {"print preview", {"ExecWB", tvx::webbrowser::kExecWB}},
        {"exec", {"ExecWB", tvx::webbrowser::kExecWB}},
    };
    return kMethods;
}

} // namespace

bool KeepStandardOutputForJson() {
    // Text still buffered is written to the old destination first. The descriptor is then
    // duplicated before dup2 replaces it, or the original output would be lost.
    std::fflush(stdout);
    const int json = ::dup(STDOUT_FILENO);
    if (json < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return false;
    }
    // On failure g_out is null, so a caller that gets false must not call Print.
    g_out = ::fdopen(json, "w");
    return g_out != nullptr;
}

void Print(const JsonObject& line) {
    std::fprintf(g_out, "%s\n", line.close().c_str());
    std::fflush(g_out);
}

JsonObject Event(const char* name) {
    JsonObject line(JsonObject::Spacing::Compact);
    line.text("event", name);
    return line;
}

void Printer::Caption() {
    char16_t text[256] = {};
    // The 256 units include the terminating zero, so a longer caption is cut to 255.
    GetWindowTextW(m_dialog, reinterpret_cast<LPWSTR>(text), 256);
    Print(Event("caption").text("text", tvx::Utf16ToUtf8(text).c_str()));
}

void Printer::Buttons() {
    for (const int id : kButtons) {
        const bool enabled = IsWindowEnabled(GetDlgItem(m_dialog, id)) != FALSE;
        const auto shown = m_enabled.find(id);
        // A button without an entry in m_enabled counts as changed, which is why the first call
        // prints all four.
        if (shown == m_enabled.end() || shown->second != enabled) {
            m_enabled[id] = enabled;
            Print(Event("button").signedInteger("id", id).boolean("enabled", enabled));
        }
    }
}

void Printer::BrowserRect() {
    RECT rect{};
    // The rectangle comes in screen coordinates, so both corners are converted; the printed order
    // is left, top, right, bottom.
    GetWindowRect(GetDlgItem(m_dialog, kBrowser), &rect);
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ScreenToClient(m_dialog, &topLeft);
    ScreenToClient(m_dialog, &bottomRight);
    const double numbers[] = {static_cast<double>(topLeft.x), static_cast<double>(topLeft.y),
                              static_cast<double>(bottomRight.x), static_cast<double>(bottomRight.y)};
    Print(Event("browser").numbers("rect", numbers));
}

void Printer::Calls() {
    const tvx::webbrowser::Browser* browser = tvx::webbrowser::BrowserOf(GetDlgItem(m_dialog, kBrowser));
    if (browser == nullptr) {
        return;
    }
    // m_calls persists between calls of this method, so the loop resumes at the first call not yet
    // printed.
    for (; m_calls < browser->Calls().size(); ++m_calls) {
        const tvx::webbrowser::BrowserCall& call = browser->Calls()[m_calls];
        const auto method = methods().find(call.name);
        if (call.name == "navigate") {
            const std::string file = tvx::webbrowser::LocalFileOf(call.address);
            std::error_code error;
            // A navigate gives two lines, this one with the file and then the general call line.
            // The error_code overload makes a missing or unreadable file a false instead of an
            // exception.
            Print(Event("navigate")
                      .text("url", call.address.c_str())
                      .text("file", file.c_str())
                      .boolean("exists", std::filesystem::is_regular_file(file, error)));
        }
        JsonObject line = Event("call");
        // A recorded name that is not in the table is printed as it stands, without a dispatch
        // number.
        line.text("method", method != methods().end() ? method->second.name : call.name.c_str());
        if (method != methods().end()) {
            line.signedInteger("dispatch", method->second.dispatch);
        }
        Print(line.text("page", call.address.c_str()));
    }
}

} // namespace helppage
