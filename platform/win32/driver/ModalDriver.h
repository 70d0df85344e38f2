// Drives modal dialogs and property sheets in tests as a person would: when the next one is shown,
// a look at its window runs, then one of its buttons is clicked.
#pragma once

#include "platform/win32/detail/DialogHooks.h"

#include <functional>
#include <mutex>

namespace tvx::driver {

class ModalDriver final : public detail::ModalObserver {
public:
    using Look = std::function<void(HWND window)>;

    ModalDriver();
    ~ModalDriver() override;
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // On the next modal window shown: look, then click the button with id (IDOK, IDCANCEL, ...).
    void OnNext(WORD buttonId, Look look = {});
    // How many modal windows were shown while this driver watched.
    int ShownCount() const;

    void Shown(HWND dialog) override;
    void Activity() override {}
    void Closed(HWND) override {}
    bool Answers() const override { return true; }

private:
    mutable std::mutex m_lock;
    bool m_armed = false;
    WORD m_button = 0;
    Look m_look;
    int m_shown = 0;
};

} // namespace tvx::driver
