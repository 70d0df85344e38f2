/*
 * Routes the socket message through the MFC message map to a handler that passes only the error
 * code on to the client's socket.
 */
#include "projector_apps/feskar/operator/LPWindowsMessenger.h"

#include "platform/mfc/Afx.h"
#include "platform/win32/WinSock.h"
#include "projector_apps/feskar/operator/LPSocket.h"

BEGIN_MESSAGE_MAP(LPWindowsMessenger, CWnd)
ON_MESSAGE(kOperatorSocketMessage, &LPWindowsMessenger::OnSocketMessage)
END_MESSAGE_MAP()

bool LPWindowsMessenger::CreateMessageWindow() {
    // Cleared first, so a failed creation leaves the flag at 0.
    m_created = 0;
    const LPCTSTR windowClass = AfxRegisterWndClass(0);
    if (!CreateEx(0, windowClass, "LPWindowsMessengerWnd", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr)) {
        return false;
    }
    m_created = 1;
    return true;
}

LRESULT LPWindowsMessenger::OnSocketMessage(WPARAM, LPARAM lParam) {
    // A notification that arrives while the client has no socket is dropped.
    if (m_owner->m_socket != nullptr) {
        m_owner->m_socket->OnReceive(WSAGETSELECTERROR(lParam));
    }
    return 0;
}
