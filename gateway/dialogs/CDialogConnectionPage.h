// The Ethernet page: the gateway's addresses, DHCP state and time-out, and host name. Every write
// asks for a reboot.
#pragma once

#include "gateway/dialogs/CGatewayPage.h"

#include <array>

namespace Quorix::Gateway::Ethernet {

class CDialogConnectionPage : public CGatewayPage {
public:
    static constexpr DWORD kHostNameSize = 30;

    CDialogConnectionPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language);

protected:
    void Fill() override;
    void Apply() override;

private:
    bool readValues();
    bool applyAddresses();
    bool applyDhcp();
    void written();

    char m_hostName[kHostNameSize + 2] = {};
    // In the order of the page's writes: device IP, host IP, netmask, DNS 1, DNS 2, default gateway.
    std::array<DWORD, 6> m_addresses = {};
    BOOL m_dhcpActive = FALSE;
    DWORD m_dhcpTimeout = 0;
};

} // namespace Quorix::Gateway::Ethernet
