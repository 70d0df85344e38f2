/*
 * Runs a repeating window timer for a derived object, through a hidden window that StartTimer
 * creates once and then reuses.
 */
#include "pointcloud/transport/tvxE57TimerWrapper.h"

#include "platform/mfc/Afx.h"
#include "pointcloud/transport/tvxE57TimerWrapperWnd.h"

tvxE57TimerWrapper::tvxE57TimerWrapper() = default;

tvxE57TimerWrapper::~tvxE57TimerWrapper() = default;

void tvxE57TimerWrapper::OnTimer(UINT_PTR id) {
    if (m_enabled) {
        KillTimer(id);
    }
}

void tvxE57TimerWrapper::KillTimer(UINT_PTR id) {
    if (m_window != nullptr && m_window->GetSafeHwnd() != nullptr) {
        m_window->KillTimer(id);
    }
}

bool tvxE57TimerWrapper::StartTimer() {
    if (m_window == nullptr) {
        auto window = std::make_unique<tvxE57TimerWrapperWnd>(*this);
        const RECT none{0, 0, 0, 0};
        if (!window->CreateEx(0, AfxRegisterWndClass(0), "tvxE57TimerWrapperWnd", WS_POPUP, none, nullptr,
                              0)) {
            return false;
        }
        m_window = std::move(window);
    }
    // Setting an id that is already running replaces that timer, so a repeated start begins the
    // 300 ms anew.
    m_window->SetTimer(kTimerId, kPeriodMs);
    return true;
}
