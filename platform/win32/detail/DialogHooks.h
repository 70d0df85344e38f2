// Points where other parts of the stand-in learn about dialogs: the resource store knows the size of
// templates it handed out, and observers (the terminal view, the dialog drivers) follow the modal
// dialogs. A modal dialog that no observer answers is the person's at a watched display when there
// is one (DisplayLink.h), else goes to the person at the terminal when there is one and a terminal
// answerer is set; otherwise it says once, by its caption, that it waits.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace tvx::detail {

// The number of bytes from p to the end of the loaded resource that holds p, when p lies in one.
std::optional<std::size_t> KnownTemplateSize(const void* p);

class ModalObserver {
public:
    virtual ~ModalObserver() = default;
    virtual void Shown(HWND dialog) = 0;
    // After every message a modal loop handled, and whenever code looks for messages itself
    // (PeekMessageW), as long work does to keep its dialog alive.
    virtual void Activity() = 0;
    // Before the dialog window is destroyed.
    virtual void Closed(HWND dialog) = 0;
    // Whether it answers the dialogs it sees, as a script driver does.
    virtual bool Answers() const { return false; }
};

void AddModalObserver(ModalObserver* observer);
void RemoveModalObserver(ModalObserver* observer);
void NotifyModalShown(HWND dialog);
void NotifyActivity();
void NotifyModalClosed(HWND dialog);

// Makes the observer through which the person at the terminal answers a modal dialog that no other
// observer answers. It watches the dialogs from its making on (AddModalObserver), is told of that
// dialog, answers the dialogs nested in it too, and is dropped once that dialog has closed.
using TerminalAnswerer = std::function<std::unique_ptr<ModalObserver>()>;
void SetTerminalAnswerer(TerminalAnswerer make);

} // namespace tvx::detail
