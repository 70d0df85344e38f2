// The Communication ports page: the TCP port and the nine UDP ports of each bus. A port edit that
// loses the focus is kept within its range (the first bus's TCP port up to 65535, the others
// 1024..65535); a port whose read failed shows empty and is not written unless a number is typed.
#pragma once

#include "gateway/dialogs/CGatewayPage.h"

#include <array>

namespace Quorix::Gateway::Ethernet {

class CDialogPortPage : public CGatewayPage {
public:
    // The ports in the page's order: TCP of both buses, then UDP 0..8 of the first bus and of the
    // second.
    static constexpr std::size_t kPorts = 20;

    CDialogPortPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language);

protected:
    void Fill() override;
    void Apply() override;
    std::span<const NumberField> Fields() const override;

private:
    std::array<WORD, kPorts> m_ports = {};
};

} // namespace Quorix::Gateway::Ethernet
