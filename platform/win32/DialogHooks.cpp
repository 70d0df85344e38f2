#include "platform/win32/detail/DialogHooks.h"

#include "platform/win32/CommCtrl.h"

#include "platform/win32/MessageSink.h"
#include "platform/win32/Terminal.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DisplayLink.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tvx::detail {
namespace {

// Observers register from static initialisers, so the list is built on first use.
struct Observers {
    std::mutex mutex;
    std::vector<ModalObserver*> list;
    TerminalAnswerer makeAnswerer;
    std::set<std::string> saidWaiting; // the captions of dialogs that said they wait
};

Observers& observers() {
    static Observers instance;
    return instance;
}

// The terminal's answerer of this thread's modal dialogs, and the dialog it was made for.
thread_local std::unique_ptr<ModalObserver> t_answerer;
thread_local HWND t_answered = nullptr;

template <class F> void notify(F&& f) {
    std::vector<ModalObserver*> list;
    {
        std::lock_guard lock(observers().mutex);
        list = observers().list;
    }
    if (list.empty()) {
        return;
    }
    for (ModalObserver* o : list) {
        f(*o);
    }
}

bool answered() {
    std::lock_guard lock(observers().mutex);
    return std::any_of(observers().list.begin(), observers().list.end(),
                       [](const ModalObserver* o) { return o->Answers(); });
}

std::string captionOf(HWND dialog) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(dialog)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(dialog, text.data(), static_cast<int>(text.size()))));
    return Utf16ToUtf8(text);
}

// Once per caption: a dialog shown again in a loop does not say it again.
void sayWaiting(HWND dialog) {
    const std::string caption = captionOf(dialog);
    {
        std::lock_guard lock(observers().mutex);
        if (!observers().saidWaiting.insert(caption).second) {
            return;
        }
    }
    MessageSink::Instance().WriteLine(
        "[" + caption +
        "] is open with nobody to answer it (no dialog script, no terminal on standard input): to answer it, "
        "start the program from a terminal (TVX_INTERACTIVE not 0) or drive it with a dialog script");
}

// A dialog that shows progress (the converters') ends by itself when its work is done: the status
// line shows it to the person, who has nothing to answer there.
bool showsProgress(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32] = {};
        GetClassNameW(child, name, 32);
        if (NamesEqual(name, PROGRESS_CLASSW)) {
            return true;
        }
    }
    return false;
}

} // namespace

void AddModalObserver(ModalObserver* observer) {
    std::lock_guard lock(observers().mutex);
    observers().list.push_back(observer);
}

void RemoveModalObserver(ModalObserver* observer) {
    std::lock_guard lock(observers().mutex);
    std::erase(observers().list, observer);
}

void SetTerminalAnswerer(TerminalAnswerer make) {
    std::lock_guard lock(observers().mutex);
    observers().makeAnswerer = std::move(make);
}

void NotifyModalShown(HWND dialog) {
    notify([&](ModalObserver& o) { o.Shown(dialog); });
    // On a display the person answers it in its window.
    if (answered() || showsProgress(dialog) || DisplayWatched()) {
        return;
    }
    TerminalAnswerer make;
    {
        std::lock_guard lock(observers().mutex);
        make = observers().makeAnswerer;
    }
    if (make && PersonAtTerminal()) {
        t_answerer = make();
        t_answered = dialog;
        t_answerer->Shown(dialog);
        return;
    }
    sayWaiting(dialog);
}

void NotifyActivity() {
    notify([](ModalObserver& o) { o.Activity(); });
}

void NotifyModalClosed(HWND dialog) {
    notify([&](ModalObserver& o) { o.Closed(dialog); });
    if (t_answerer != nullptr && dialog == t_answered) {
        t_answerer.reset();
        t_answered = nullptr;
    }
}

} // namespace tvx::detail
