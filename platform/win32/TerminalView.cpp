#include "platform/win32/TerminalView.h"

#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/StatusLine.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // Ten cells: the percentage says the rest, and the columns go to the counters and their labels.
    constexpr long long kWidth = 10;
    const long long filled = percent * kWidth / 100;
    std::string shown(1, '[');
    shown.append(static_cast<std::size_t>(filled), '#');
    shown.append(static_cast<std::size_t>(kWidth - filled), '-');
    shown += "] ";
    shown += std::to_string(percent);
    shown += '%';
    return shown;
}

// Whether a static text stands on the row of a control and left of it.
bool standsBeside(HWND label, HWND control) {
    RECT left;
    RECT right;
    GetWindowRect(label, &left);
    GetWindowRect(control, &right);
    return left.right <= right.left && left.top < right.bottom && right.top < left.bottom;
}

// The texts and progress of the visible controls, in tab order; a child dialog (a page of a sheet)
// adds its own controls in its place. A static text labels the text that follows it in tab order when
// it stands beside it.
void addControlParts(HWND parent, std::vector<StatusPart>& parts) {
    HWND label = nullptr; // a static text that may label the next control
    const auto endLabel = [&] {
        if (label != nullptr) {
            parts.push_back({StatusPartKind::Text, textOf(label)});
            label = nullptr;
        }
    };
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // The controls' own visibility: the dialog itself is hidden once EndDialog has run.
        if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) {
            continue;
        }
        const std::u16string cls = classOf(child);
        const bool isStatic = detail::NamesEqual(cls, u"Static");
        const bool isEdit = detail::NamesEqual(cls, u"Edit");
        if (isStatic || isEdit) {
            std::string text = isEdit && (GetWindowLongW(child, GWL_STYLE) & ES_PASSWORD) != 0
                                   ? std::string(static_cast<std::size_t>(GetWindowTextLengthW(child)), '*')
                                   : textOf(child);
            if (label != nullptr && standsBeside(label, child)) {
                parts.push_back({StatusPartKind::Text, std::move(text), textOf(label)});
                label = nullptr;
                continue;
            }
            endLabel();
            if (isStatic) {
                label = child;
            } else {
                parts.push_back({StatusPartKind::Text, std::move(text)});
            }
            continue;
        }
        endLabel();
        if (detail::NamesEqual(cls, u"#32770")) {
            addControlParts(child, parts);
        } else if (detail::NamesEqual(cls, u"msctls_progress32")) {
            parts.push_back({StatusPartKind::Progress, progressOf(child)});
        }
    }
    endLabel();
}

std::vector<StatusPart> statusPartsOf(HWND dialog) {
    std::vector<StatusPart> parts{{StatusPartKind::Caption, textOf(dialog)}};
    addControlParts(dialog, parts);
    return parts;
}

// "done in 12.3 s"; from a minute on in minutes and seconds, "done in 2 min 05 s".
std::string doneText(std::uint64_t ms) {
    const std::uint64_t tenths = (ms + 50) / 100;
    const std::uint64_t seconds = (ms + 500) / 1000;
    char text[64];
    if (tenths < 600) {
        std::snprintf(text, sizeof text, "done in %llu.%llu s", static_cast<unsigned long long>(tenths / 10),
                      static_cast<unsigned long long>(tenths % 10));
    } else {
        std::snprintf(text, sizeof text, "done in %llu min %02llu s",
                      static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    }
    return text;
}

// Standard error, as wide as the terminal says, else as COLUMNS says, else 80 columns.
class StandardError : public Terminal {
public:
    bool IsTerminal() override { return isatty(STDERR_FILENO) != 0; }

    std::size_t Columns() override {
        winsize size{};
        if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            return size.ws_col;
        }
        const char* columns = std::getenv("COLUMNS");
        std::size_t value = 0;
        if (columns != nullptr) {
            const char* end = columns + std::strlen(columns);
            const auto [at, error] = std::from_chars(columns, end, value);
            if (error == std::errc() && at == end && value > 0) {
                return value;
            }
        }
        return 80;
    }

    void Write(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
};

// The program's view, whose line the message sink clears before it writes to standard error.
class ProgramView : public StderrGuard {
public:
    ProgramView() { MessageSink::Instance().SetStderrGuard(this); }
    ~ProgramView() override { MessageSink::Instance().SetStderrGuard(nullptr); }
    ProgramView(const ProgramView&) = delete;
    ProgramView& operator=(const ProgramView&) = delete;

    void BeforeWrite() override { m_view.ClearLine(); }

private:
    StandardError m_standardError;
    TerminalView m_view{m_standardError};
};

} // namespace

class TerminalView::Follower : public detail::ModalObserver {
public:
    explicit Follower(Terminal& terminal) : m_terminal(terminal) {}

    void Shown(HWND dialog) override {
        std::lock_guard lock(m_mutex);
        m_dialogs.push_back({dialog, CurrentClock().NowMs()});
        m_layout.Reset();
        drawLocked(true, {});
    }

    void Activity() override {
        std::lock_guard lock(m_mutex);
        drawLocked(false, {});
    }

    void Closed(HWND dialog) override {
        std::lock_guard lock(m_mutex);
        if (!m_dialogs.empty() && m_dialogs.back().dialog == dialog) {
            drawLocked(true, doneText(CurrentClock().NowMs() - m_dialogs.back().shownMs));
            endLineLocked();
        }
        std::erase_if(m_dialogs, [dialog](const ShownDialog& shown) { return shown.dialog == dialog; });
    }

    void ClearLine() {
        std::lock_guard lock(m_mutex);
        if (m_lineShown && m_terminal.IsTerminal()) {
            m_terminal.Write("\r\x1b[K");
        }
        m_lineShown = false;
        m_lastLine.clear();
    }

    void EndLine() {
        std::lock_guard lock(m_mutex);
        endLineLocked();
    }

private:
    struct ShownDialog {
        HWND dialog;
        std::uint64_t shownMs;
    };

    // Draws the line now, or once the last drawing is old enough; `elapsed`, when given, ends the line.
    void drawLocked(bool now, const std::string& elapsed) {
        if (m_dialogs.empty() || !IsWindow(m_dialogs.back().dialog)) {
            return;
        }
        const std::uint64_t time = CurrentClock().NowMs();
        if ((!now && m_lineShown && time - m_lastDrawMs < kRedrawIntervalMs) || !m_terminal.IsTerminal()) {
            return;
        }
        std::vector<StatusPart> parts = statusPartsOf(m_dialogs.back().dialog);
        if (!elapsed.empty()) {
            parts.push_back({StatusPartKind::Elapsed, elapsed});
        }
        // One column less than the terminal has: a character in the last column would wrap the line on
        // some terminals, and the carriage return would then no longer reach its start.
        const std::string line = m_layout.Fit(parts, std::max<std::size_t>(m_terminal.Columns(), 1) - 1);
        if (line == m_lastLine && m_lineShown) {
            return;
        }
        std::string drawn = "\r";
        drawn += line;
        drawn += "\x1b[K";
        m_terminal.Write(drawn);
        m_lastLine = line;
        m_lineShown = true;
        m_lastDrawMs = time;
    }

    void endLineLocked() {
        if (m_lineShown && m_terminal.IsTerminal()) {
            m_terminal.Write("\n");
        }
        m_lineShown = false;
        m_lastLine.clear();
        m_layout.Reset();
    }

    Terminal& m_terminal;
    std::mutex m_mutex;
    std::vector<ShownDialog> m_dialogs;
    StatusLineLayout m_layout;
    std::string m_lastLine;
    bool m_lineShown = false;
    std::uint64_t m_lastDrawMs = 0;
};

TerminalView::TerminalView(Terminal& terminal) : m_follower(std::make_unique<Follower>(terminal)) {
    detail::AddModalObserver(m_follower.get());
}

TerminalView::~TerminalView() {
    detail::RemoveModalObserver(m_follower.get());
    m_follower->EndLine();
}

void TerminalView::ClearLine() {
    m_follower->ClearLine();
}

std::string DialogStatusLine(HWND dialog, std::size_t columns) {
    return FitStatusLine(statusPartsOf(dialog), columns);
}

namespace {

ProgramView g_programView;

} // namespace

} // namespace tvx
