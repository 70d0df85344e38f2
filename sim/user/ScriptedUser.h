// A person at the headless dialogs: plays the steps of a user script on the modal dialogs and sheets
// of this thread through their message queue, as keys and clicks, one step once the messages of the
// step before have been handled. Every wait is bounded: a step whose dialog, page or control is not
// there fails at once, and after a failure, or when the script has run out, each dialog still shown
// is cancelled with Escape (a quit message when that does not end it).
#pragma once

#include "platform/win32/detail/DialogHooks.h"
#include "sim/user/UserScript.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Sim::User {

struct UserEvent {
    enum class Kind { Dialog, Page, Expect, Fault };

    Kind kind = Kind::Dialog;
    std::string caption;  // Dialog, Page: the caption shown
    std::size_t line = 0; // Expect, Fault: the script line (0: no line)
    bool ok = false;      // Expect: whether it held
    std::string fault;    // Fault: what went wrong
};

class ScriptedUser final : public tvx::detail::ModalObserver {
public:
    using Sink = std::function<void(const UserEvent&)>;

    // Watches the dialogs of this thread from now on.
    ScriptedUser(std::vector<UserStep> steps, Sink sink);
    ~ScriptedUser() override;
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Ends the run: steps never reached are a fault.
    void Finish();
    // Every step ran and held, and nothing failed.
    bool Succeeded() const { return !m_failed && m_next == m_steps.size(); }

    void Shown(HWND dialog) override;
    void Activity() override;
    void Closed(HWND dialog) override;
    bool Answers() const override { return true; }

private:
    void act();
    // Performs the step on the dialog; true when it posted input to be handled first.
    bool perform(HWND dialog, const UserStep& step);
    bool expect(HWND dialog, const UserStep& step);
    HWND control(HWND dialog, int id) const;
    HWND usableControl(HWND dialog, const UserStep& step);
    void closeAfterEnd(HWND dialog);
    void reportNewPages(HWND dialog);
    void fault(std::size_t line, const std::string& text);

    std::vector<UserStep> m_steps;
    Sink m_sink;
    std::size_t m_next = 0;
    bool m_failed = false;
    bool m_acting = false;
    std::vector<HWND> m_dialogs;
    std::set<HWND> m_pagesSeen;
    std::map<HWND, int> m_escapes; // Escape presses after the script's end, per dialog
};

} // namespace Sim::User
