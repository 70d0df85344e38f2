// One question to the host on a short connection of its own (the instrument's packet connection
// carries only its own traffic): connect, send the request, wait for the reply, close.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <memory>

namespace tvx::hostlink {

// How long a browse or name-list question may take at most.
inline constexpr DWORD kQueryTimeoutMs = 2000;

// The reply of the class from the host at `address` ("HOST[:PORT]", empty: this computer; port
// `defaultPort` when none is given), or null when the host cannot be reached or does not answer
// within timeoutMs (the connect on real time, the reply on the replaceable clock).
std::unique_ptr<CObject> AskHost(const CString& address, UINT defaultPort, CObject& request,
                                 const CRuntimeClass* replyClass, DWORD timeoutMs);

} // namespace tvx::hostlink
