/*
 * Asks one question over a temporary socket and hands the reply to the caller, or null as soon as
 * the address, the connect, the send or the wait fails.
 */
#include "platform/hostlink/HostQuery.h"

#include "platform/hostlink/HostAddress.h"
#include "platform/hostlink/QuickSock.h"
#include "platform/win32/Clock.h"

#include <algorithm>

namespace tvx::hostlink {

std::unique_ptr<CObject> AskHost(const CString& address, UINT defaultPort, CObject& request,
                                 const CRuntimeClass* replyClass, DWORD timeoutMs) {
    CString host;
    UINT port = 0;
    SplitHostAddress(address.IsEmpty() ? std::string_view("localhost")
                                       : std::string_view(address.GetString()),
                     defaultPort, host, port);
    // Port 0 ends the question before a socket is made.
    if (port == 0) {
        return nullptr;
    }
    Clock& clock = CurrentClock();
    const std::uint64_t start = clock.NowMs();
    QuickSock socket;
    if (!socket.ConnectTo(host, port, timeoutMs) || socket.SendPacket(request) == 0) {
        return nullptr;
    }
    // Connecting and sending use up the reply's time: 500 ms spent of 2000 leaves 1500. Capping
    // the spent time at timeoutMs makes a late start leave 0 instead of wrapping the unsigned
    // difference.
    const std::uint64_t spent = clock.NowMs() - start;
    return socket.WaitForPacket(replyClass,
                                static_cast<DWORD>(timeoutMs - std::min<std::uint64_t>(spent, timeoutMs)));
}

} // namespace tvx::hostlink
