#include "platform/win32/TerminalView.h"

#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/StatusLine.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace tvx {
namespace {

constexpr std::uint64_t kRedrawIntervalMs = 100;

std::string textOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return Utf16ToUtf8(text);
}

std::u16string classOf(HWND hwnd) {
    WCHAR name[64];
    return std::u16string(name, static_cast<std::size_t>(GetClassNameW(hwnd, name, 64)));
}

std::string progressOf(HWND bar) {
    PBRANGE range;
    SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    const long long position = SendMessageW(bar, PBM_GETPOS, 0, 0);
    // In 64 bits: a range may span the whole of int.
    const long long span = static_cast<long long>(range.iHigh) - range.iLow;
    const long long percent = span > 0 ? std::clamp((position - range.iLow) * 100 / span, 0LL, 100LL) : 0;
    constexpr long long kWidth = 20;
    const long long filled = percent * kWidth / 100;
    std::string shown(1, '[');
    shown.append(static_cast<std::size_t>(filled), '#');
    shown.append(static_cast<std::size_t>(kWidth - filled), '-');
    shown += "] ";
    shown += std::to_string(percent);
    shown += '%';
    return shown;
}

std::size_t terminalWidth() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// The texts and progress of the visible controls, in tab order; a child dialog (a page of a sheet)
// adds its own controls in its place.
void addControlParts(HWND parent, std::vector<StatusPart>& parts) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // The controls' own visibility: the dialog itself is hidden once EndDialog has run.
        if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) {
            continue;
        }
        const std::u16string cls = classOf(child);
        if (detail::NamesEqual(cls, u"#32770")) {
            addControlParts(child, parts);
        } else if (detail::NamesEqual(cls, u"msctls_progress32")) {
            parts.push_back({StatusPartKind::Progress, progressOf(child)});
        } else if (detail::NamesEqual(cls, u"Edit") &&
                   (GetWindowLongW(child, GWL_STYLE) & ES_PASSWORD) != 0) {
            parts.push_back({StatusPartKind::Text,
                             std::string(static_cast<std::size_t>(GetWindowTextLengthW(child)), '*')});
        } else if (detail::NamesEqual(cls, u"Static") || detail::NamesEqual(cls, u"Edit")) {
            parts.push_back({StatusPartKind::Text, textOf(child)});
        }
    }
}

std::vector<StatusPart> statusPartsOf(HWND dialog) {
    std::vector<StatusPart> parts{{StatusPartKind::Caption, textOf(dialog)}};
    addControlParts(dialog, parts);
    return parts;
}

class TerminalView : public detail::ModalObserver, public StderrGuard {
public:
    // Whether standard error is a terminal is asked at every drawing: it may be redirected meanwhile
    // (a test that captures it, a shell that pipes it).
    TerminalView() {
        detail::AddModalObserver(this);
        MessageSink::Instance().SetStderrGuard(this);
    }
    ~TerminalView() override {
        MessageSink::Instance().SetStderrGuard(nullptr);
        detail::RemoveModalObserver(this);
    }
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void Shown(HWND dialog) override {
        std::lock_guard lock(m_mutex);
        m_dialogs.push_back(dialog);
        drawLocked(true);
    }

    void Activity() override {
        std::lock_guard lock(m_mutex);
        drawLocked(false);
    }

    void Closed(HWND dialog) override {
        std::lock_guard lock(m_mutex);
        if (!m_dialogs.empty() && m_dialogs.back() == dialog) {
            drawLocked(true);
            if (m_lineShown && isatty(STDERR_FILENO) != 0) {
                std::fputs("\n", stderr);
                std::fflush(stderr);
            }
            m_lineShown = false;
            m_lastLine.clear();
        }
        std::erase(m_dialogs, dialog);
    }

    void BeforeWrite() override {
        std::lock_guard lock(m_mutex);
        if (m_lineShown && isatty(STDERR_FILENO) != 0) {
            std::fputs("\r\x1b[K", stderr);
        }
        m_lineShown = false;
        m_lastLine.clear();
    }

private:
    void drawLocked(bool now) {
        if (m_dialogs.empty() || !IsWindow(m_dialogs.back())) {
            return;
        }
        const std::uint64_t time = CurrentClock().NowMs();
        if ((!now && m_lineShown && time - m_lastDrawMs < kRedrawIntervalMs) || isatty(STDERR_FILENO) == 0) {
            return;
        }
        // One column less than the terminal has: a character in the last column would wrap the line on
        // some terminals, and the carriage return would then no longer reach its start.
        const std::string line = DialogStatusLine(m_dialogs.back(), terminalWidth() - 1);
        if (line == m_lastLine && m_lineShown) {
            return;
        }
        std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
        std::fflush(stderr);
        m_lastLine = line;
        m_lineShown = true;
        m_lastDrawMs = time;
    }

    std::mutex m_mutex;
    std::vector<HWND> m_dialogs;
    std::string m_lastLine;
    bool m_lineShown = false;
    std::uint64_t m_lastDrawMs = 0;
};

const TerminalView g_view;

} // namespace

std::string DialogStatusLine(HWND dialog, std::size_t columns) {
    return FitStatusLine(statusPartsOf(dialog), columns);
}

} // namespace tvx
