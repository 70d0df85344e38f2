// The gateway module's control object: the module's executable object (its handle and version
// record) and the maker of gateway objects.
#pragma once

#include "gateway/IEthernetControl.h"
#include "geometry/system/CExecutable.h"

namespace Quorix::Gateway::Ethernet {

class CControl final : public System::CExecutable, public IEthernetControl {
public:
    IEthernet* CreateEthernet(IAdapter* adapter, DWORD addressLow, DWORD addressHigh) override;
    DWORD GetVersion(DWORD* low) override;
};

} // namespace Quorix::Gateway::Ethernet
