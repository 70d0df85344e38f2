/*
 * Routes the hidden window's WM_TIMER messages to the owner's virtual OnTimer.
 */
#include "pointcloud/transport/tvxE57TimerWrapperWnd.h"

#include "pointcloud/transport/tvxE57TimerWrapper.h"

BEGIN_MESSAGE_MAP(tvxE57TimerWrapperWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

void tvxE57TimerWrapperWnd::OnTimer(UINT_PTR id) {
    m_owner.OnTimer(id);
}
