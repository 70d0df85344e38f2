// The hidden window of a tvxE57TimerWrapper: passes its timer messages to the owner.
#pragma once

#include "platform/mfc/Afx.h"

class tvxE57TimerWrapper;

class tvxE57TimerWrapperWnd : public CWnd {
public:
    explicit tvxE57TimerWrapperWnd(tvxE57TimerWrapper& owner) : m_owner(owner) {}

protected:
    void OnTimer(UINT_PTR id);

    DECLARE_MESSAGE_MAP()

private:
    tvxE57TimerWrapper& m_owner;
};
