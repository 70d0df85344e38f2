/*
 * Plays a script of steps into modal dialogs, as a person would act in them. The driver watches
 * the dialogs as an observer: Shown and Closed keep the stack of open dialogs, innermost last, and
 * Activity, called from the message loops, does the work. Once the queue is empty, Activity
 * reports the step before and runs the next one, which may open a nested dialog whose loop goes on
 * with further steps. After a step a WM_NULL is posted so that the loop comes back. When the
 * source has no more steps, the dialogs left are ended by Escape and at last by a quit message.
 */
#include "platform/win32/driver/DialogDriver.h"

#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/CursorLog.h"
#include "platform/win32/KeyboardState.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ScriptLine.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

namespace tvx {
namespace {

constexpr long kLongestWaitMs = 600000;

// The driver whose wait step runs on this thread; the timer callback has no argument that could
// carry it.
thread_local DialogDriver* t_waiting = nullptr;

// The whole text must be a number: "12a", "+5" and an empty text fail.
bool toInt(const std::string& text, long& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool isFileAnswer(const std::vector<std::string>& words) {
    return words.size() == 2 && words[0] == "file" && !words[1].empty();
}

// The word cancel queues an empty answer, so a file of that name has to be given with a path, such
// as ./cancel.
void queueFileAnswer(const std::string& answer) {
    MessageSink::Instance().AddFileDialogAnswer(answer == "cancel" ? std::nullopt
                                                                   : std::optional<std::string>(answer));
}

} // namespace

DialogDriver::DialogDriver(Source source, Reporter reporter)
    : m_source(std::move(source)), m_thread(std::this_thread::get_id()), m_reporter(std::move(reporter)) {
    TakeCursorChanges(); // only the changes while the driver runs are reported
    detail::AddModalObserver(this);
    MessageSink::Instance().SetFileAnswerFeed([this] { answerFileDialog(); });
}

DialogDriver::~DialogDriver() {
    // The feed holds a bare pointer to this driver, so it must go before the driver does.
    MessageSink::Instance().SetFileAnswerFeed({});
    detail::RemoveModalObserver(this);
    ReleaseAllKeys(); // what the steps left held; the dialogs are gone, so nobody is told
    // A timer that fired later would reach the destroyed driver through t_waiting.
    if (m_waitTimer != 0) {
        KillTimer(nullptr, m_waitTimer);
        t_waiting = nullptr;
    }
}

DialogDriver::Source DialogDriver::FromSteps(std::vector<Step> steps) {
    // The position and the list are shared, so copies of the returned source continue one sequence
    // instead of each starting over.
    auto next = std::make_shared<std::size_t>(0);
    auto list = std::make_shared<std::vector<Step>>(std::move(steps));
    return [next, list]() -> std::optional<Step> {
        if (*next >= list->size()) {
            return std::nullopt;
        }
        return (*list)[(*next)++];
    };
}

// A later verb of the same name replaces the earlier one. runWords tries the built-in forms first,
// so a verb named like one of them gets only the lines that do not fit the built-in form.
void DialogDriver::AddVerb(const std::string& name, Verb verb) {
    m_verbs[name] = std::move(verb);
}

void DialogDriver::Shown(HWND dialog) {
    m_dialogs.push_back(dialog);
    // Step 0 stands for the state before any step; it is reported once the first dialog has
    // handled its messages.
    if (!m_started) {
        m_started = true;
        m_pending = Report{0, "", CurrentClock().NowMs(), "", {}};
    }
    kick();
}

void DialogDriver::Closed(HWND dialog) {
    std::erase(m_dialogs, dialog);
    // If the handle value were used again, the new dialog would otherwise count as already sent
    // its Escape.
    std::erase(m_escaped, dialog);
    if (m_dialogs.empty()) {
        reportPending(); // the step that closed the last dialog
    }
}

// Makes the innermost loop look at its queue once more, so that the driver is asked again.
void DialogDriver::kick() {
    if (!m_dialogs.empty()) {
        PostMessageW(m_dialogs.back(), WM_NULL, 0, 0);
    }
}

// Looks without removing anything. PeekMessageW itself notifies the observers, so m_checking keeps
// Activity from entering itself here.
bool DialogDriver::settled() {
    m_checking = true;
    MSG msg;
    const bool waiting = PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    m_checking = false;
    return !waiting;
}

void DialogDriver::Activity() {
    // A reporter that runs the thread's messages brings us here too: the next step waits until the
    // report is done, so that steps never run inside a report.
    if (m_checking || m_reporting || m_dialogs.empty() || m_waitTimer != 0) {
        return;
    }
    // Each entry is the number of dialogs open when its step began. A step begun with 1 dialog
    // blocks while 1 is open; when it opens a nested one, 2 are open and steps go on there, until
    // that closes.
    if (!m_running.empty() && m_running.back() >= m_dialogs.size()) {
        return; // a step is still running in this dialog
    }
    if (!IsWindowVisible(m_dialogs.back()) || !settled()) {
        return; // an ended dialog, or messages still to handle
    }
    reportPending();
    if (m_dialogs.empty() || !IsWindowVisible(m_dialogs.back())) {
        return; // the report's messages ended the dialog
    }
    runNext();
}

void DialogDriver::reportPending() {
    if (!m_pending) {
        return;
    }
    // Emptied before the reporter runs: if its messages close the last dialog, Closed comes here
    // again and must not report the step twice.
    Report done = *std::exchange(m_pending, std::nullopt);
    done.timeMs = CurrentClock().NowMs(); // when the step's messages were handled
    done.cursors = TakeCursorChanges();
    if (m_reporter) {
        m_reporting = true;
        m_reporter(done);
        m_reporting = false;
    }
}

std::optional<DialogDriver::Step> DialogDriver::nextStep() {
    if (m_lookahead) {
        return std::exchange(m_lookahead, std::nullopt);
    }
    // Once the source has returned nothing it is not asked again.
    std::optional<Step> step = m_sourceEnded ? std::nullopt : m_source();
    m_sourceEnded = !step.has_value();
    return step;
}

// Lets a file answer written after the step that opens the file dialog be used while that step
// still runs. It reads one step ahead; a file line is queued and used up, without a step number or
// report, and any other step stays in m_lookahead for runNext.
void DialogDriver::answerFileDialog() {
    if (std::this_thread::get_id() != m_thread) {
        return;
    }
    if (!m_lookahead) {
        m_lookahead = nextStep();
    }
    if (!m_lookahead || m_lookahead->action) {
        return;
    }
    const driver::ScriptLine line = driver::ReadScriptLine(m_lookahead->line);
    if (line.error.empty() && isFileAnswer(line.words)) {
        queueFileAnswer(line.words[1]);
        m_lookahead.reset();
    }
}

void DialogDriver::runNext() {
    std::optional<Step> step;
    if (!m_finished) {
        // Nothing is posted here, so the source is tried again at a later Activity. A step already
        // read ahead needs no such check.
        if (!m_lookahead && m_ready && !m_ready()) {
            return;
        }
        step = nextStep();
        m_finished = !step.has_value();
    }
    if (!step) {
        finishUp();
        return;
    }
    const int number = ++m_step;
    // Set before the step runs, because a nested dialog or the closing of the last one may report
    // it before it returns.
    m_pending = Report{number, step->line, CurrentClock().NowMs(), "", {}};
    m_running.push_back(m_dialogs.size());
    std::string error;
    if (step->action) {
        driver::PersonActions dialog(m_dialogs.back());
        error = step->action(dialog);
    } else {
        error = runLine(step->line);
    }
    m_running.pop_back();
    if (!error.empty()) {
        ++m_failures;
        // Steps run in a nested dialog may have replaced the pending report. If step 3 fails after
        // step 4 ran inside it, the error must not land on step 4; it still counts as a failure.
        if (m_pending && m_pending->step == number) {
            m_pending->error = error;
        }
    }
    kick();
}

void DialogDriver::finishUp() {
    if (m_dialogs.empty()) {
        return;
    }
    const HWND innermost = m_dialogs.back();
    // Each dialog gets one Escape. If it is still the innermost when the driver is asked again,
    // the quit request is posted, once.
    if (std::find(m_escaped.begin(), m_escaped.end(), innermost) == m_escaped.end()) {
        m_escaped.push_back(innermost);
        PostMessageW(innermost, WM_KEYDOWN, VK_ESCAPE, 1);
    } else if (!m_quitPosted) {
        m_quitPosted = true;
        PostQuitMessage(0);
    }
}

void DialogDriver::waitEnded(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until killed. Activity holds back while m_waitTimer is set, so it is cleared
    // and the loop woken.
    KillTimer(nullptr, id);
    if (t_waiting != nullptr) {
        t_waiting->m_waitTimer = 0;
        t_waiting->kick();
        t_waiting = nullptr;
    }
}

std::string DialogDriver::runLine(const std::string& line) {
    const driver::ScriptLine step = driver::ReadScriptLine(line);
    if (!step.error.empty()) {
        return step.error;
    }
    // Without a number the step goes to the innermost dialog. Numbers count from the outermost:
    // with two open, 0 and 1 are valid and 2 is an error.
    std::size_t index = m_dialogs.size() - 1;
    if (step.dialog) {
        const long n = *step.dialog;
        if (n < 0 || static_cast<std::size_t>(n) >= m_dialogs.size()) {
            return "dialog " + std::to_string(n) + " is not open";
        }
        index = static_cast<std::size_t>(n);
    }
    driver::PersonActions dialog(m_dialogs[index]);
    return runWords(dialog, step.words);
}

// Needs at least one word. A known verb with unfitting arguments, such as "click abc", matches no
// form and falls through to the added verbs, then to "not understood".
std::string DialogDriver::runWords(driver::PersonActions& dialog, const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    const auto number = [&](std::size_t at, long& value) {
        return at < words.size() && toInt(words[at], value);
    };
    const auto count = [&](std::size_t n) { return words.size() == n; };
    long id = 0;
    long value = 0;
    if (verb == "click" && count(2) && number(1, id)) {
        return dialog.Click(static_cast<int>(id));
    }
    if (verb == "type" && words.size() >= 2 && words.size() <= 3 && number(1, id)) {
        return dialog.Type(static_cast<int>(id), Utf8ToUtf16(words.size() == 3 ? words[2] : std::string()));
    }
    if (verb == "tab" && count(1)) {
        return dialog.Key(VK_TAB);
    }
    WPARAM key = 0;
    // "key down|up VK" holds or releases a key only when VK is a key name or hex code; "key down ID"
    // stays the arrow key pressed in control ID.
    if (verb == "key" && count(3) && (words[1] == "down" || words[1] == "up") &&
        driver::VirtualKeyFromText(words[2], key)) {
        return words[1] == "down" ? dialog.KeyDown(key) : dialog.KeyUp(key);
    }
    driver::MouseAction mouse{};
    long x = 0;
    long y = 0;
    if (verb == "mouse" && count(5) && number(1, id) && driver::MouseActionFromName(words[2], mouse) &&
        number(3, x) && number(4, y)) {
        // Mouse messages carry each coordinate in 16 signed bits; 40000 becomes 32767 here, where
        // cutting it to 16 bits would give -25536.
        return dialog.Mouse(static_cast<int>(id), mouse, static_cast<int>(std::clamp(x, -32768L, 32767L)),
                            static_cast<int>(std::clamp(y, -32768L, 32767L)));
    }
    if (verb == "key" && (count(2) || (count(3) && number(2, id))) && driver::KeyFromName(words[1], key)) {
        // Without a control in the line, id is still 0.
        return dialog.Key(key, static_cast<int>(id));
    }
    if (verb == "select" && count(3) && number(1, id) && number(2, value)) {
        // Clamped before narrowing: 5000000000 becomes 1073741824, not the 705032704 its low 32
        // bits would give.
        return dialog.Select(static_cast<int>(id), static_cast<int>(std::clamp(value, -1L, 1L << 30)));
    }
    if (verb == "slide" && count(3) && number(1, id) && number(2, value)) {
        return dialog.Slide(static_cast<int>(id), static_cast<int>(std::clamp(value, -32768L, 32767L)));
    }
    if (verb == "spin" && count(3) && number(1, id) && (words[2] == "up" || words[2] == "down")) {
        return dialog.Spin(static_cast<int>(id), words[2] == "up");
    }
    if (count(1) && (verb == "ok" || verb == "cancel" || verb == "close")) {
        return verb == "ok" ? dialog.Ok() : verb == "cancel" ? dialog.Cancel() : dialog.Close();
    }
    if (count(1) && (verb == "minimize" || verb == "restore")) {
        return verb == "minimize" ? dialog.Minimize() : dialog.Restore();
    }
    if (verb == "wait" && count(2) && number(1, value)) {
        if (value < 0 || value > kLongestWaitMs) {
            return "a wait lasts 0 to 600000 ms";
        }
        if (value > 0) {
            t_waiting = this;
            // The step returns at once and the dialogs keep handling messages; the set timer holds
            // back the report and the next step. A wait of 0 sets none.
            m_waitTimer = SetTimer(nullptr, 0, static_cast<UINT>(value), &DialogDriver::waitEnded);
        }
        return {};
    }
    // A file line reached in its turn is queued ahead, for a file dialog that a later step opens.
    if (isFileAnswer(words)) {
        queueFileAnswer(words[1]);
        return {};
    }
    const auto own = m_verbs.find(verb);
    if (own != m_verbs.end()) {
        return own->second(std::vector<std::string>(words.begin() + 1, words.end()));
    }
    return "not understood: " + verb;
}

} // namespace tvx
