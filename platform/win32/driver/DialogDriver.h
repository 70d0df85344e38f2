// Runs a person's steps in the thread's modal dialogs. The driver follows the dialogs as they open
// and close (through the modal-observer hook) and runs its steps from inside their loops, one at a
// time: after a step, every message it posted (and every message those post) is handled before the
// next step runs, and when a step opens a nested dialog, the next steps act in that one.
//
// A step is a script line or a callable. Script lines (words separated by blanks):
//   click ID | type ID TEXT | tab | key return|escape|delete|insert|up|down|left|right [ID]
//   key down|up VK (VK a key name such as VK_CONTROL, VK_SHIFT, VK_F1, or 0xNN hex: held down until
//     its "key up", as GetKeyState sees it; "key down 5" stays the down-arrow key in control 5)
//   mouse ID move|ldown|lup|rdown|rup|ldbl X Y (client point of control ID, 0 the dialog; the held
//     keys and buttons go in wParam; ldbl is a double click's second press, to be followed by lup)
//   select ID N (row or item N of a list, list view, tree view or combo box, whose list a click on
//     the box drops first) | slide ID POS | spin ID up|down | ok | cancel | close
//   minimize | restore (the window's minimise box, its restore; the window is painted after each)
//   wait MS (virtual milliseconds, at most 600000) | file PATH|cancel
// and the verbs a user adds. "@N " before a line acts in the N-th open dialog (0 the outermost),
// else in the innermost. `wait` arms a timer of its own: the dialogs' timers run in order up to it.
// `file` queues the answer of a file dialog still to come; a step that opens a file dialog with no
// answer queued takes the next line for it when that is a `file` line (read then, so a person's
// typed script is waited for), as a person answers the dialog after the click that opened it.
// A step that a person could not do (control missing, hidden or disabled, dialog disabled,
// read-only edit) fails with a reason. Each report carries the cursor changes of its step. When the
// steps run out, the innermost open dialog gets Escape, one after the other; a dialog that stays
// open then ends every loop with a quit message. Keys and buttons still held when the driver ends
// are released without messages.
#pragma once

#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/driver/PersonActions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tvx {

class DialogDriver final : public detail::ModalObserver {
public:
    // Acts on the innermost dialog; returns what stopped it, or an empty text.
    using Callable = std::function<std::string(driver::PersonActions& dialog)>;
    struct Step {
        std::string line; // the script line, or a name for a callable
        Callable action;  // empty for a script line
    };
    // The next step, or nothing when there are no more.
    using Source = std::function<std::optional<Step>()>;
    // A verb of the user's: the words after it; returns what stopped it, or an empty text.
    using Verb = std::function<std::string(const std::vector<std::string>& words)>;
    struct Report {
        int step = 0; // 0 when the first dialog shows, then one per step
        std::string action;
        std::uint64_t timeMs = 0; // on the clock of Clock.h, once the step's messages were handled
        std::string error;
        std::vector<std::string> cursors; // the cursor changes while the step ran (CursorLog.h)
    };
    // Told once the messages of a step are handled (and for step 0 once the first dialog shows). It
    // may run the thread's messages (then as the modal loop would: a quit message posted again); no
    // step runs until it returns.
    using Reporter = std::function<void(const Report& report)>;

    DialogDriver(Source source, Reporter reporter = {});
    ~DialogDriver() override;
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // A source over a fixed list of steps.
    static Source FromSteps(std::vector<Step> steps);
    static Step Line(std::string line) { return Step{std::move(line), {}}; }
    static Step Do(std::string name, Callable action) { return Step{std::move(name), std::move(action)}; }

    void AddVerb(const std::string& name, Verb verb);
    // Asked before each step is taken from the source; false: the source has no step yet, and the
    // driver asks again once the thread has handled another message (a source that waits for a
    // person posts one when their step arrives).
    void SetSourceReady(std::function<bool()> ready) { m_ready = std::move(ready); }

    // The open modal dialogs, outermost first.
    const std::vector<HWND>& Dialogs() const { return m_dialogs; }
    // How many steps failed.
    int Failures() const { return m_failures; }
    // Whether every step ran.
    bool Finished() const { return m_finished; }

    void Shown(HWND dialog) override;
    void Activity() override;
    void Closed(HWND dialog) override;
    bool Answers() const override { return true; }

private:
    static void waitEnded(HWND, UINT, UINT_PTR id, DWORD);

    bool settled();
    void kick();
    std::optional<Step> nextStep();
    // A file dialog with no answer queued: the next line answers it when it is a `file` line.
    void answerFileDialog();
    void runNext();
    void finishUp();
    std::string runLine(const std::string& line);
    std::string runWords(driver::PersonActions& dialog, const std::vector<std::string>& words);
    void reportPending();

    Source m_source;
    std::optional<Step> m_lookahead; // a step read to see whether it answers a file dialog
    bool m_sourceEnded = false;
    std::thread::id m_thread; // the thread of the dialogs
    std::function<bool()> m_ready;
    Reporter m_reporter;
    std::map<std::string, Verb> m_verbs;
    std::vector<HWND> m_dialogs;
    std::vector<std::size_t> m_running; // the dialog count at each step still on the stack
    std::vector<HWND> m_escaped;
    bool m_checking = false;
    bool m_reporting = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_quitPosted = false;
    UINT_PTR m_waitTimer = 0;
    // The step whose messages are still being handled, reported once they are.
    std::optional<Report> m_pending;
    int m_step = 0;
    int m_failures = 0;
};

} // namespace tvx
