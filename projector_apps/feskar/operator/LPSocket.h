// The Operator connection: a blocking connect, then read notifications to the client's message
// window; every complete line received goes to the client's OnReplyText once, in order.
#pragma once

#include "platform/win32/WinSock.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/ReplyLineBuffer.h"

#include <string>

class LPTOperator::LPSocket {
public:
    explicit LPSocket(LPTOperator* owner);
    virtual ~LPSocket();
    LPSocket(const LPSocket&) = delete;
    LPSocket& operator=(const LPSocket&) = delete;

    // A TCP socket; false (error 0) while another socket object lives or sockets do not start.
    bool Create();
    // Connects to port 10101 (see OperatorSettings.h) of the computer, named or dotted, and asks
    // for read notifications.
    bool Connect(const CString& computer);
    // Sends ">" + the 8-bit command + CR LF, all of it.
    bool Send(std::string command);
    virtual void OnReceive(int error);

    // Socket objects alive in the process.
    static int LiveCount();

    LPTOperator* m_owner;
    SOCKET m_socket = 0; // 0: none
    int m_lastError = 0;

private:
    bool resolve(const CString& computer, in_addr& address);

    tvx::feskar::ReplyLineBuffer m_received;
};
