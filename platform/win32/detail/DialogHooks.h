// Points where other parts of the stand-in learn about dialogs: the resource store knows the size of
// templates it handed out, and observers (the terminal view) follow the modal dialogs.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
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
};

void AddModalObserver(ModalObserver* observer);
void RemoveModalObserver(ModalObserver* observer);
void NotifyModalShown(HWND dialog);
void NotifyActivity();
void NotifyModalClosed(HWND dialog);

} // namespace tvx::detail
