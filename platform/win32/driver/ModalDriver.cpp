/*
 * Answers one modal window per OnNext: the instance observes for its whole lifetime, OnNext stores
 * a button and a look, and Shown uses them up once, posting the click to the dialog's queue.
 */
#include "platform/win32/driver/ModalDriver.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinUser.h"

namespace tvx::driver {

ModalDriver::ModalDriver() {
    detail::AddModalObserver(this);
}

ModalDriver::~ModalDriver() {
    detail::RemoveModalObserver(this);
}

void ModalDriver::OnNext(WORD buttonId, Look look) {
    const std::lock_guard lock(m_lock);
    m_armed = true;
    m_button = buttonId;
    m_look = std::move(look);
}

int ModalDriver::ShownCount() const {
    const std::lock_guard lock(m_lock);
    return m_shown;
}

void ModalDriver::Shown(HWND dialog) {
    Look look;
    WORD button = 0;
    {
        const std::lock_guard lock(m_lock);
        ++m_shown;
        if (!m_armed) {
            return;
        }
        m_armed = false;
        look = std::move(m_look);
        button = m_button;
    }
    // The lock is released by now, so the look may itself call OnNext or ShownCount without
    // deadlocking.
    if (look) {
        look(dialog);
    }
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

} // namespace tvx::driver
