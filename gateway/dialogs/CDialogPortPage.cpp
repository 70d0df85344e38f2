/*
 * Shows and writes twenty port numbers as one flat list: two TCP ports, then nine UDP ports for
 * each of two buses. A single index selects the edit, its range and the stored value, and is
 * turned back into bus and port number for the gateway calls. Filling remembers each port that was
 * read; apply writes those whose number now differs and stops at the first refusal.
 */
#include "gateway/dialogs/CDialogPortPage.h"

#include "gateway/dialogs/ApplyFlags.h"
#include "gateway/dialogs/ControlIds.h"

namespace Quorix::Gateway::Ethernet {
namespace {

constexpr DWORD kUdpPorts = 9;
constexpr DWORD kHighestPort = 65535;
constexpr DWORD kLowestPort = 1024;

constexpr std::array<NumberField, CDialogPortPage::kPorts> makeFields() {
    std::array<NumberField, CDialogPortPage::kPorts> fields{};
    fields[0] = {PortIds::kTcp[0], 0, kHighestPort};
    fields[1] = {PortIds::kTcp[1], kLowestPort, kHighestPort};
    for (DWORD bus = 0; bus < 2; ++bus) {
        for (DWORD index = 0; index < kUdpPorts; ++index) {
            // The nine edits of a bus must have consecutive ids. Bus 1, index 3 lands in slot 2 +
            // 9 + 3 = 14; busOf and udpIndexOf undo this: 12 / 9 = 1 and 12 % 9 = 3.
            fields[2 + bus * kUdpPorts + index] = {PortIds::kFirstUdp[bus] + static_cast<int>(index),
                                                   kLowestPort, kHighestPort};
        }
    }
    return fields;
}

constexpr std::array<NumberField, CDialogPortPage::kPorts> kFields = makeFields();

// The bus and UDP index of port i of the page's order (i >= 2).
DWORD busOf(std::size_t i) {
    return static_cast<DWORD>((i - 2) / kUdpPorts);
}
DWORD udpIndexOf(std::size_t i) {
    return static_cast<DWORD>((i - 2) % kUdpPorts);
}

} // namespace

CDialogPortPage::CDialogPortPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language)
    : CGatewayPage(gateway, flags, module, kPortsTemplate, language) {}

std::span<const NumberField> CDialogPortPage::Fields() const {
    return kFields;
}

void CDialogPortPage::Fill() {
    for (std::size_t i = 0; i < kPorts; ++i) {
        WORD port = 0;
        BYTE flag = 0;
        const BOOL read = i < 2 ? m_gateway->GetTcpPort(static_cast<DWORD>(i), &flag, &port)
                                : m_gateway->GetUdpPort(busOf(i), udpIndexOf(i), &port);
        // Each port is read on its own, so one failure does not hide the others. The failed port's
        // edit is left untouched.
        if (read) {
            m_ports[i] = port;
            SetDlgItemInt(kFields[i].id, port, FALSE);
        }
    }
}

void CDialogPortPage::Apply() {
    if (!MayWrite()) {
        return;
    }
    for (std::size_t i = 0; i < kPorts; ++i) {
        const std::optional<DWORD> port = ClampedNumber(kFields[i]);
        // Without a usable number, or with the number that was read, there is nothing to write,
        // and the loop goes on to the next port.
        if (!port || *port == m_ports[i]) {
            continue;
        }
        // No field allows more than 65535, the largest value a WORD holds.
        const WORD value = static_cast<WORD>(*port);
        const BOOL written = i < 2 ? m_gateway->SetTcpPort(static_cast<DWORD>(i), value)
                                   : m_gateway->SetUdpPort(busOf(i), udpIndexOf(i), value);
        // Ports accepted before this one stay written, and their flags are already set.
        if (!written) {
            return;
        }
        *m_flags |= ApplyFlags::kChanged | ApplyFlags::kReboot;
    }
}

} // namespace Quorix::Gateway::Ethernet
