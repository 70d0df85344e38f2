// The gateway module's control: it makes gateway objects on an adapter and tells the module's version.
#pragma once

#include "gateway/IEthernet.h"
#include "platform/quorix/QuorixControl.h"

namespace Quorix::Gateway {

class IEthernetControl {
public:
    // A new gateway object for the gateway at that address on the adapter; the caller keeps the
    // adapter open while the object lives. Null with last error 87 for a null adapter, 6 for an
    // adapter that is not an Ethernet adapter.
    virtual IEthernet* CreateEthernet(IAdapter* adapter, DWORD addressLow, DWORD addressHigh) = 0;
    // The module's file version: major and minor as the result, build and revision into *low when
    // given; 0 and 0 without a version record.
    virtual DWORD GetVersion(DWORD* low) = 0;

protected:
    ~IEthernetControl() = default;
};

} // namespace Quorix::Gateway
