/*
 * Shows the network settings and writes back the edited ones, in the order addresses, DHCP, host
 * name. Filling stores what the gateway reported, and apply compares the controls with those
 * stored values to find what to write. One table ties each address control to its setter, and its
 * order must match the stored address array. The apply steps return false only when a write was
 * refused, which stops the later steps; writes already accepted stay in force and keep their
 * flags.
 */
#include "gateway/dialogs/CDialogConnectionPage.h"

#include "gateway/dialogs/ApplyFlags.h"
#include "gateway/dialogs/ControlIds.h"
#include "geometry/system/user/dialog/CAddressIP.h"
#include "geometry/system/user/dialog/CCheckBox.h"
#include "platform/win32/CommCtrl.h"

#include <cstring>

namespace Quorix::Gateway::Ethernet {
namespace {

// These values index m_addresses and must follow the order of kAddressControls, since the loops
// use one index for both.
enum Address { kDeviceIp, kHostIp, kNetmask, kDns1, kDns2, kDefaultGateway };

// The address controls and setters, in the order of the page's writes.
struct AddressControl {
    int id;
    // A plain function pointer is enough because the table's lambdas capture nothing. It lets the
    // two DNS entries fix their server index and look like the other setters.
    BOOL (*write)(IEthernet& gateway, DWORD address);
};
constexpr AddressControl kAddressControls[] = {
    {EthernetIds::kDeviceIp, [](IEthernet& g, DWORD a) { return g.SetDeviceIP(a); }},
    {EthernetIds::kHostIp, [](IEthernet& g, DWORD a) { return g.SetHostIP(a); }},
    {EthernetIds::kNetmask, [](IEthernet& g, DWORD a) { return g.SetNetmask(a); }},
    {EthernetIds::kDns1, [](IEthernet& g, DWORD a) { return g.SetDnsServer(0, a); }},
    {EthernetIds::kDns2, [](IEthernet& g, DWORD a) { return g.SetDnsServer(1, a); }},
    {EthernetIds::kDefaultGateway, [](IEthernet& g, DWORD a) { return g.SetDefaultGateway(a); }},
};

} // namespace

CDialogConnectionPage::CDialogConnectionPage(IEthernet* gateway, DWORD* flags, HINSTANCE module,
                                             LANGID language)
    : CGatewayPage(gateway, flags, module, kEthernetTemplate, language) {}

bool CDialogConnectionPage::readValues() {
    // The reading order: host name, device IP, host IP, DNS 1, DNS 2, netmask, default gateway, DHCP.
    // A byte more than the device's 30, so that a name of 30 keeps its last character.
    return m_gateway->GetHostName(m_hostName, kHostNameSize + 1) &&
           m_gateway->GetDeviceIP(&m_addresses[kDeviceIp]) && m_gateway->GetHostIP(&m_addresses[kHostIp]) &&
           m_gateway->GetDnsServer(0, &m_addresses[kDns1]) &&
           m_gateway->GetDnsServer(1, &m_addresses[kDns2]) && m_gateway->GetNetmask(&m_addresses[kNetmask]) &&
           m_gateway->GetDefaultGateway(&m_addresses[kDefaultGateway]) &&
           m_gateway->GetDhcp(&m_dhcpActive, &m_dhcpTimeout, nullptr, nullptr);
}

void CDialogConnectionPage::Fill() {
    readValues();
    // The buffer has 32 bytes and the read may fill 31 of them, indexes 0 to 30, so the terminator
    // goes to index 30, after a full name of 30 characters.
    m_hostName[kHostNameSize] = '\0';
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        // An address that was not read shows as 0 and is also compared as 0 later, so it is not
        // written unless it is edited.
        System::User::Dialog::CAddressIP(*this, kAddressControls[i].id).SetAddress(m_addresses[i]);
    }
    SetDlgItemInt(EthernetIds::kDhcpTimeout, m_dhcpTimeout, FALSE);
    SetDlgItemText(EthernetIds::kHostName, m_hostName);
    System::User::Dialog::CCheckBox(*this, EthernetIds::kDhcpActive)
        .SetCheck(m_dhcpActive != FALSE ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(EthernetIds::kDhcpTimeout).GetHwnd(), FALSE);
}

void CDialogConnectionPage::written() {
    *m_flags |= ApplyFlags::kChanged | ApplyFlags::kReboot;
}

bool CDialogConnectionPage::applyAddresses() {
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        DWORD address = 0;
        System::User::Dialog::CAddressIP(*this, kAddressControls[i].id).GetAddress(&address);
        if (address != m_addresses[i]) {
            // Stops at the first refusal. If the third address is refused, the first two may
            // already be written and flagged.
            if (!kAddressControls[i].write(*m_gateway, address)) {
                return false;
            }
            written();
        }
    }
    return true;
}

// Makes at most one write. A changed check box writes only the new state; a box that stays checked
// writes the time-out; a box that stays clear writes nothing.
bool CDialogConnectionPage::applyDhcp() {
    const BOOL active =
        System::User::Dialog::CCheckBox(*this, EthernetIds::kDhcpActive).GetCheck() == BST_CHECKED ? TRUE
                                                                                                   : FALSE;
    BOOL ok = TRUE;
    // The stored value is reduced to TRUE or FALSE first, because any nonzero BOOL means active
    // and, say, 2 would not equal TRUE.
    if (active != (m_dhcpActive != FALSE ? TRUE : FALSE)) {
        ok = m_gateway->SetDhcpActive(active);
    } else if (active) {
        BOOL translated = FALSE;
        const UINT timeout = GetDlgItemInt(EthernetIds::kDhcpTimeout, &translated, FALSE);
        if (!translated) {
            return true; // no number: nothing to write
        }
        ok = m_gateway->SetDhcpTimeout(timeout);
    } else {
        // Nothing to write counts as success, so that Apply goes on to the host name.
        return true;
    }
    if (ok) {
        written();
    }
    return ok != FALSE;
}

void CDialogConnectionPage::Apply() {
    // The tests run from left to right, so the addresses are not touched without permission and
    // DHCP is not touched after a refused address.
    if (!MayWrite() || !applyAddresses() || !applyDhcp()) {
        return;
    }
    // Room for 30 characters and the terminator, matching the longest name that readValues keeps.
    char name[kHostNameSize + 1] = {};
    GetDlgItemText(EthernetIds::kHostName, name, sizeof name);
    if (std::strcmp(name, m_hostName) != 0 && m_gateway->SetHostName(name)) {
        written();
    }
}

} // namespace Quorix::Gateway::Ethernet
