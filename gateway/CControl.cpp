/*
 * Creates Ethernet gateways on an adapter and reports the file version, signalling failure by a
 * null pointer with the last error set, or by a zero version.
 */
#include "gateway/CControl.h"

#include "gateway/CEthernet.h"
#include "platform/win32/LastError.h"

#include <new>

namespace Quorix::Gateway::Ethernet {

IEthernet* CControl::CreateEthernet(IAdapter* adapter, DWORD addressLow, DWORD addressHigh) {
    if (adapter == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (adapter->GetType() != kEthernetAdapter) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The nothrow form returns null when memory runs out, which the check below needs.
    IEthernet* gateway = new (std::nothrow) CEthernet(adapter, addressLow, addressHigh);
    if (gateway == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return gateway;
}

DWORD CControl::GetVersion(DWORD* low) {
    const VS_FIXEDFILEINFO* version = GetFixedVersion();
    // `low` is optional.
    if (low != nullptr) {
        *low = version != nullptr ? version->dwFileVersionLS : 0;
    }
    return version != nullptr ? version->dwFileVersionMS : 0;
}

} // namespace Quorix::Gateway::Ethernet
