// Base of an object that needs a window timer: owns a hidden window, created on the first start,
// whose timer messages come back to OnTimer.
#pragma once

#include "platform/win32/WinTypes.h"

#include <memory>

class tvxE57TimerWrapperWnd;

class tvxE57TimerWrapper {
public:
    static constexpr UINT_PTR kTimerId = 2001;
    static constexpr UINT kPeriodMs = 300;

    tvxE57TimerWrapper();
    tvxE57TimerWrapper(const tvxE57TimerWrapper&) = delete;
    tvxE57TimerWrapper& operator=(const tvxE57TimerWrapper&) = delete;
    virtual ~tvxE57TimerWrapper();

    // Kills the timer that fired.
    virtual void OnTimer(UINT_PTR id);

    // Timer kTimerId every kPeriodMs; false when the hidden window could not be created.
    bool StartTimer();

protected:
    // Kills the timer when the window exists.
    void KillTimer(UINT_PTR id);

    bool m_enabled = true;
    std::unique_ptr<tvxE57TimerWrapperWnd> m_window;
};
