/*
 * Plays a list of steps into modal dialogs as posted mouse and key messages, and reports dialogs,
 * pages, expectations and faults to a sink. The object registers as a modal observer; Shown and
 * Closed keep the stack of open dialogs, and Activity performs steps on the topmost one. A step
 * that posts input ends the round, and the next waits until the message queue is empty. The first
 * failure stops the script for good, and dialogs still open are then closed with Escape. Finish is
 * for the end of the run, to report a step that was never reached.
 */
#include "sim/user/ScriptedUser.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/Dbt.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace Sim::User {
namespace {

// Counted for each dialog; the next attempt after these posts a quit message.
constexpr int kEscapesBeforeQuit = 2;
constexpr WPARAM kBackspace = 0x08;
// Bounds the search for a page title in case a dialog answers every index.
constexpr int kMaxPages = 100;

std::string textOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One place more for the terminating null that GetWindowTextW writes. The resize to the number
    // of characters copied drops it again.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return tvx::Utf16ToUtf8(text);
}

bool isDialog(HWND window) {
    // "#32770" is the class Windows gives to dialogs, and property pages have it too. A longer
    // class name is cut to fit and cannot match.
    WCHAR name[16] = {};
    return GetClassNameW(window, name, 16) > 0 && std::u16string_view(name) == u"#32770";
}

void click(HWND control) {
    // Posted and not sent, so the modal loop delivers the click and this call returns even when
    // the click opens another dialog.
    PostMessageW(control, WM_LBUTTONDOWN, 0, 0);
    PostMessageW(control, WM_LBUTTONUP, 0, 0);
}

void typeText(HWND control, std::string_view utf8) {
    for (const char16_t c : tvx::Utf8ToUtf16(utf8)) {
        PostMessageW(control, WM_CHAR, c, 0);
    }
}

// A key to the window with the focus (the dialog when none has it).
void pressKey(HWND dialog, WPARAM key) {
    const HWND focus = GetFocus();
    PostMessageW(focus != nullptr && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog, WM_KEYDOWN,
                 key, 0);
}

// The parts one after another (appended, not added: g++ 12 misreads chains of string additions).
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

// The page being shown when the dialog is a sheet, else null.
HWND currentPage(HWND dialog) {
    return reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
}

} // namespace

ScriptedUser::ScriptedUser(std::vector<UserStep> steps, Sink sink)
    : m_steps(std::move(steps)), m_sink(std::move(sink)) {
    // The observer list keeps this pointer, so the object must stay where it is until the
    // destructor removes it.
    tvx::detail::AddModalObserver(this);
}

ScriptedUser::~ScriptedUser() {
    tvx::detail::RemoveModalObserver(this);
}

void ScriptedUser::Finish() {
    // After a failure the remaining steps are left over as a consequence, so they are not reported
    // again.
    if (m_next < m_steps.size() && !m_failed) {
        fault(m_steps[m_next].line, "no dialog was left for this step");
    }
}

void ScriptedUser::Shown(HWND dialog) {
    // A nested dialog goes on top, and act works on the last one.
    m_dialogs.push_back(dialog);
    m_sink(UserEvent{UserEvent::Kind::Dialog, textOf(dialog), 0, false, {}});
    reportNewPages(dialog);
    // The modal loop starts waiting once it is shown: this wakes it, and the first step follows.
    PostMessageW(dialog, WM_NULL, 0, 0);
}

void ScriptedUser::Activity() {
    act();
}

void ScriptedUser::Closed(HWND dialog) {
    std::erase(m_dialogs, dialog);
    // Windows may reuse a handle, and a later dialog must not start with the count of this one.
    m_escapes.erase(dialog);
}

// Performs steps until one posts input, then leaves the loop to handle it. Called again from
// within a step, it returns at once because of m_acting.
void ScriptedUser::act() {
    if (m_acting || m_dialogs.empty()) {
        return;
    }
    const HWND dialog = m_dialogs.back();
    if (!IsWindowVisible(dialog)) {
        return; // ended; the loop is about to close it
    }
    m_acting = true;
    MSG pending;
    if (PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE)) {
        m_acting = false;
        return; // the last step's input is still on its way
    }
    reportNewPages(dialog);
    bool posted = false;
    // Steps that post nothing, such as an expectation or a check box already as wanted, run on in
    // the same round. m_next moves before the step is performed, so a failed step is not tried
    // again.
    while (!posted && !m_failed && m_next < m_steps.size()) {
        const UserStep& step = m_steps[m_next++];
        posted = perform(dialog, step);
    }
    // Skipped when this round posted something, so the input of the last step can still close the
    // dialog before it counts as left open.
    if (!posted && (m_failed || m_next == m_steps.size())) {
        closeAfterEnd(dialog);
    }
    m_acting = false;
}

void ScriptedUser::closeAfterEnd(HWND dialog) {
    int& escapes = m_escapes[dialog];
    if (escapes == 0 && !m_failed) {
        fault(0, joined({"the script ended with \"", textOf(dialog), "\" open"}));
    }
    if (escapes++ < kEscapesBeforeQuit) {
        pressKey(dialog, VK_ESCAPE);
    } else {
        PostQuitMessage(0);
    }
}

void ScriptedUser::reportNewPages(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // The insert succeeds only once for a handle, so each page is reported the first time it
        // is found, even though the children are walked on every round.
        if (isDialog(child) && m_pagesSeen.insert(child).second) {
            m_sink(UserEvent{UserEvent::Kind::Page, textOf(child), 0, false, {}});
        }
    }
}

void ScriptedUser::fault(std::size_t line, const std::string& text) {
    m_failed = true;
    m_sink(UserEvent{UserEvent::Kind::Fault, {}, line, false, text});
}

HWND ScriptedUser::control(HWND dialog, int id) const {
    // The shown page is searched first; controls of the sheet itself, outside its pages, are found
    // by the second lookup.
    const HWND page = currentPage(dialog);
    const HWND onPage = page != nullptr ? GetDlgItem(page, id) : nullptr;
    return onPage != nullptr ? onPage : GetDlgItem(dialog, id);
}

// Reports the fault itself when the control is missing, hidden or disabled, so a caller that gets
// null only has to return.
HWND ScriptedUser::usableControl(HWND dialog, const UserStep& step) {
    const HWND found = control(dialog, step.id);
    if (found == nullptr || !IsWindowVisible(found)) {
        fault(step.line, "no control " + std::to_string(step.id) + " is shown");
        return nullptr;
    }
    if (!IsWindowEnabled(found)) {
        fault(step.line, "control " + std::to_string(step.id) + " is disabled");
        return nullptr;
    }
    return found;
}

// Returns true when input was posted and act has to wait for it, false when the next step may
// follow at once or the step failed.
bool ScriptedUser::perform(HWND dialog, const UserStep& step) {
    switch (step.kind) {
    case StepKind::Dialog:
        if (textOf(dialog) != step.text) {
            fault(step.line, joined({"\"", textOf(dialog), "\" is shown, not \"", step.text, "\""}));
        }
        return false;
    case StepKind::Page:
        for (int index = 0; index < kMaxPages; ++index) {
            WCHAR title[kPageTitleCapacity] = {};
            // A zero answer means there is no page at this index, which ends the search with the
            // fault below.
            if (SendMessageW(dialog, PSM_TVX_GETPAGETITLE, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(title)) == 0) {
                break;
            }
            if (tvx::Utf16ToUtf8(title) == step.text) {
                PostMessageW(dialog, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
                return true;
            }
        }
        fault(step.line, joined({"no page \"", step.text, "\""}));
        return false;
    case StepKind::Select: {
        const HWND box = usableControl(dialog, step);
        if (box == nullptr) {
            return false;
        }
        const auto count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
        if (step.number >= count) {
            fault(step.line,
                  "control " + std::to_string(step.id) + " has " + std::to_string(count) + " items");
            return false;
        }
        const int current = static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
        // Everything needed was read before this, as posted messages are handled only later. From
        // item 1 to item 3 takes two Down keys; from no selection (-1) to item 0 takes one.
        PostMessageW(box, WM_LBUTTONDOWN, 0, 0);
        // Down from no selection lands on the first item.
        const int moves = current < 0 ? step.number + 1 : step.number - current;
        for (int i = 0; i < std::abs(moves); ++i) {
            PostMessageW(box, WM_KEYDOWN, moves > 0 ? VK_DOWN : VK_UP, 0);
        }
        return true;
    }
    case StepKind::Type: {
        const HWND edit = usableControl(dialog, step);
        if (edit == nullptr) {
            return false;
        }
        PostMessageW(edit, WM_LBUTTONDOWN, 0, 0);
        // One Backspace for each character held now, counted before any of the posted input is
        // handled.
        for (int i = GetWindowTextLengthW(edit); i > 0; --i) {
            PostMessageW(edit, WM_CHAR, kBackspace, 0);
        }
        typeText(edit, step.text);
        return true;
    }
    case StepKind::Address: {
        const HWND address = usableControl(dialog, step);
        if (address == nullptr) {
            return false;
        }
        PostMessageW(address, WM_LBUTTONDOWN, 0, 0);
        typeText(address, step.text);
        return true;
    }
    case StepKind::Check: {
        const HWND box = usableControl(dialog, step);
        // A box already in the wanted state gets no click, which would change it.
        if (box == nullptr || static_cast<int>(SendMessageW(box, BM_GETCHECK, 0, 0)) == step.number) {
            return false;
        }
        click(box);
        return true;
    }
    case StepKind::Click: {
        const HWND button = usableControl(dialog, step);
        if (button != nullptr) {
            click(button);
        }
        return button != nullptr;
    }
    case StepKind::Tab:
        pressKey(dialog, VK_TAB);
        return true;
    case StepKind::Ok:
        pressKey(dialog, VK_RETURN);
        return true;
    case StepKind::Cancel:
        pressKey(dialog, VK_ESCAPE);
        return true;
    case StepKind::DeviceChange:
        PostMessageW(dialog, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
        return true;
    case StepKind::Expect: {
        const bool held = expect(dialog, step);
        // The outcome is reported whether it held or not. A failure sets m_failed directly, so the
        // sink gets this one event and no fault besides.
        m_sink(UserEvent{UserEvent::Kind::Expect, {}, step.line, held, {}});
        if (!held) {
            m_failed = true;
        }
        return false;
    }
    }
    return false;
}

bool ScriptedUser::expect(HWND dialog, const UserStep& step) {
    // Uses control and not usableControl, because a disabled control must be found to be tested. A
    // missing one makes the expectation fail, even for Disabled.
    const HWND found = control(dialog, step.id);
    if (found == nullptr) {
        return false;
    }
    switch (step.expect) {
    case ExpectKind::Enabled:
        return IsWindowEnabled(found) != FALSE;
    case ExpectKind::Disabled:
        return IsWindowEnabled(found) == FALSE;
    case ExpectKind::Checked:
        return static_cast<int>(SendMessageW(found, BM_GETCHECK, 0, 0)) == step.number;
    case ExpectKind::Selected:
        return static_cast<int>(SendMessageW(found, CB_GETCURSEL, 0, 0)) == step.number;
    case ExpectKind::Text:
        return textOf(found) == step.text;
    }
    return false;
}

} // namespace Sim::User
