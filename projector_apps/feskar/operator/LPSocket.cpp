#include "projector_apps/feskar/operator/LPSocket.h"

#include "platform/mfc/Afx.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/RawSockets.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/feskar/operator/LPWindowsMessenger.h"
#include "projector_apps/feskar/operator/OperatorSettings.h"

#include <atomic>
#include <cstring>
#include <poll.h>

namespace {

std::atomic<int> g_liveSockets{0};

// A send that the system cannot take at once waits this long for room before it gives up.
constexpr int kSendRoomWaitMs = 5000;

} // namespace

LPTOperator::LPSocket::LPSocket(LPTOperator* owner) : m_owner(owner) {
    ++g_liveSockets;
}

LPTOperator::LPSocket::~LPSocket() {
    if (m_socket != 0) {
        WSAAsyncSelect(m_socket, nullptr, 0, 0);
        if (closesocket(m_socket) != 0) {
            m_lastError = WSAGetLastError();
        }
        m_socket = 0;
    }
    WSACleanup();
    --g_liveSockets;
}

int LPTOperator::LPSocket::LiveCount() {
    return g_liveSockets.load();
}

bool LPTOperator::LPSocket::Create() {
    m_lastError = 0;
    if (g_liveSockets.load() != 1) {
        return false;
    }
    WSADATA data;
    if (WSAStartup(0x0101, &data) != 0) {
        return false;
    }
    const SOCKET s = tvx::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        m_lastError = WSAGetLastError();
        m_socket = 0;
        WSACleanup();
        return false;
    }
    m_socket = s;
    return true;
}

bool LPTOperator::LPSocket::resolve(const CString& computer, in_addr& address) {
    const std::string name = tvx::Utf16ToCp1252(tvx::Utf8ToUtf16(computer.str()));
    // A dotted text is an address; one that is not a valid address is still tried as a name
    // (taking its refusal, 255.255.255.255, as the address would connect nowhere).
    if (name.find('.') != std::string::npos) {
        if (const in_addr_t dotted = tvx::inet_addr(name.c_str()); dotted != INADDR_NONE) {
            address.s_addr = dotted;
            return true;
        }
    }
    const hostent* host = tvx::gethostbyname(name.c_str());
    if (host == nullptr || host->h_addr_list[0] == nullptr) {
        m_lastError = WSAGetLastError();
        return false;
    }
    std::memcpy(&address, host->h_addr_list[0], sizeof address);
    return true;
}

bool LPTOperator::LPSocket::Connect(const CString& computer) {
    LPWindowsMessenger& messenger = *m_owner->m_messenger;
    if (messenger.m_created == 0 && !messenger.CreateMessageWindow()) {
        AfxMessageBox(TVXLang.Translate(
                          "Critical Error.\nCould not start Projector Message Window.\n\nPlease try again."),
                      MB_ICONSTOP);
        return false;
    }
    if (m_socket == 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(tvx::feskar::OperatorPort());
    if (!resolve(computer, address.sin_addr)) {
        return false;
    }
    if (tvx::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        m_lastError = WSAGetLastError();
        return false;
    }
    if (WSAAsyncSelect(m_socket, messenger.GetSafeHwnd(), kOperatorSocketMessage, FD_READ) != 0) {
        m_lastError = WSAGetLastError();
        return false;
    }
    m_lastError = 0;
    return true;
}

bool LPTOperator::LPSocket::Send(std::string command) {
    std::string line = ">";
    line += command;
    line += "\r\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        const int n = tvx::send(m_socket, line.data() + sent, static_cast<int>(line.size() - sent), 0);
        if (n != SOCKET_ERROR) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        m_lastError = WSAGetLastError();
        pollfd room{static_cast<int>(m_socket), POLLOUT, 0};
        if (m_lastError != WSAEWOULDBLOCK || ::poll(&room, 1, kSendRoomWaitMs) != 1) {
            return false;
        }
    }
    m_lastError = 0;
    return true;
}

void LPTOperator::LPSocket::OnReceive(int error) {
    if (error != 0) {
        return;
    }
    char chunk[4096];
    while (true) {
        const int n = tvx::recv(m_socket, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break; // the peer closed, no more data for now, or a read error
        }
        m_received.Append(std::string_view(chunk, static_cast<std::size_t>(n)));
        // The handler may wait and so read further notifications of this socket: each line is
        // taken out before it is handed over, and nested reads take the next ones in order.
        while (const auto line = m_received.PopLine()) {
            m_owner->OnReplyText(CString(tvx::Cp1252ToUtf8(*line)));
        }
    }
}
