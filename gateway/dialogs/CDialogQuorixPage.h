// The Quorix page: baud rate, master flag, address range, timer and cycles of both buses and the
// termination, which it writes back; the trigger, data lengths and bus interface, which it shows.
// Its number edits take digits only and are kept within their ranges (addresses up to 127, timers
// up to 10000, cycles up to 255) when they lose the focus.
#pragma once

#include "gateway/dialogs/CGatewayPage.h"

#include <array>

namespace Quorix::Gateway::Ethernet {

class CDialogQuorixPage : public CGatewayPage {
public:
    // The bus numbers the page writes: first address, last address, timer, cycles.
    static constexpr std::size_t kBusNumbers = 4;

    CDialogQuorixPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language);

protected:
    void Fill() override;
    void Apply() override;
    std::span<const NumberField> Fields() const override;

private:
    void fillBaudRates();
    void fillShownOnly();
    bool applyBaudRates();

    // Per bus; what a failed read leaves: baud code 7, not master, addresses 1 to 3, timer 0, 1 cycle.
    std::array<BYTE, 2> m_baudCodes = {7, 7};
    std::array<BYTE, 2> m_masters = {};
    std::array<std::array<DWORD, 2>, kBusNumbers> m_numbers = {{{1, 1}, {3, 3}, {0, 0}, {1, 1}}};
    BOOL m_termination = FALSE;
};

} // namespace Quorix::Gateway::Ethernet
