// The hidden window that receives the Operator socket's read notifications (message 0x8005) and
// hands them to the client's socket.
#pragma once

#include "platform/mfc/CWnd.h"

class LPTOperator;

inline constexpr UINT kOperatorSocketMessage = 0x8005; // WM_APP + 5

class LPWindowsMessenger : public CWnd {
public:
    explicit LPWindowsMessenger(LPTOperator* owner) : m_owner(owner) {}

    // Creates the never shown popup window "LPWindowsMessengerWnd"; true when it exists.
    bool CreateMessageWindow();
    // The socket notification: the error code is the high word of lParam; the event is not looked at.
    LRESULT OnSocketMessage(WPARAM wParam, LPARAM lParam);

    BYTE m_created = 0;
    LPTOperator* m_owner;

    DECLARE_MESSAGE_MAP()
};
