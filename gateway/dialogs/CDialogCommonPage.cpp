/*
 * Shows the device's identity and credentials and, on apply, writes back the mode, name and
 * password that differ from what was read. The values read while filling stay in the members and
 * serve as the baseline for those comparisons. Apply must first get command 100000 accepted; after
 * that, each accepted write adds bits to the shared flag word, and the first refused write ends
 * the sequence. The reboot and default requests are only recorded there and not sent from here.
 */
#include "gateway/dialogs/CDialogCommonPage.h"

#include "gateway/GatewayLabels.h"
#include "gateway/WipeSecret.h"
#include "gateway/dialogs/ApplyFlags.h"
#include "gateway/dialogs/ControlIds.h"
#include "gateway/dialogs/Cursors.h"
#include "geometry/system/user/dialog/CCheckBox.h"
#include "geometry/system/user/dialog/CComboBox.h"
#include "platform/win32/CommCtrl.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Quorix::Gateway::Ethernet {
namespace {

// The device's texts hold at most 25 characters; an edit is read with room for all of them.
constexpr int kEditRoom = 26;

} // namespace

CDialogCommonPage::CDialogCommonPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language)
    : CGatewayPage(gateway, flags, module, kDeviceTemplate, language) {}

CDialogCommonPage::~CDialogCommonPage() {
    WipeSecret(m_password);
}

bool CDialogCommonPage::readValues() {
    // The chain stops at the first failed read, so the members after it keep their initial zeros
    // and are shown as empty or zero.
    if (!m_gateway->GetOperationMode(&m_mode) || !m_gateway->GetFirmware(&m_version, m_firmware, kTextSize) ||
        !m_gateway->GetMacAddress(m_mac) || !m_gateway->GetDeviceName(m_name, kTextSize) ||
        !m_gateway->GetSerialNumber(m_serial, kTextSize) || !m_gateway->GetUserName(m_user, kTextSize) ||
        !m_gateway->GetPassword(m_password, kTextSize)) {
        return false;
    }
    return m_gateway->GetTemperature(m_temperature, kTextSize) != FALSE;
}

void CDialogCommonPage::Fill() {
    System::User::Dialog::CComboBox modes(*this, DeviceIds::kMode);
    for (const std::string_view label : kOperationModeLabels) {
        modes.AddString(std::string(label).c_str());
    }
    // The result is not needed: whatever was read before a failure is still shown.
    readValues();
    // Texts from the device end within their buffers, whatever the device sent.
    for (char* text : {m_firmware, m_name, m_serial, m_user, m_password, m_temperature}) {
        // Has to come before the texts are shown and before applyValues compares the name and
        // password as C strings.
        text[kTextSize - 1] = '\0';
    }
    char shown[64];
    std::snprintf(shown, sizeof shown, "%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", m_mac[0], m_mac[1],
                  m_mac[2], m_mac[3], m_mac[4], m_mac[5], m_mac[6], m_mac[7]);
    SetDlgItemText(DeviceIds::kMac, shown);
    SetDlgItemText(DeviceIds::kName, m_name);
    SetDlgItemText(DeviceIds::kSerial, m_serial);
    // The top three bytes of the version are major, minor and a letter: 0x01024100 gives 1, 2 and
    // 0x41, shown as "Version 1.2A" before the firmware text.
    std::snprintf(shown, sizeof shown, "Version %u.%u%c (%s)", static_cast<unsigned>(m_version >> 24),
                  static_cast<unsigned>(m_version >> 16 & 0xFF), static_cast<char>(m_version >> 8 & 0xFF),
                  m_firmware);
    SetDlgItemText(DeviceIds::kFirmware, shown);
    SetDlgItemText(DeviceIds::kUser, m_user);
    SetDlgItemText(DeviceIds::kPassword, m_password);
    // A mode with no label selects nothing, and applyValues then leaves the mode alone.
    modes.SetCurSel(m_mode < kOperationModeLabels.size() ? m_mode : -1);
    SetDlgItemText(DeviceIds::kTemperature, m_temperature);
}

void CDialogCommonPage::Apply() {
    ShowWaitCursor();
    // The writes sit in a function of their own so that its early returns still come back to the
    // line that restores the arrow cursor.
    applyValues();
    ShowArrowCursor();
}

void CDialogCommonPage::applyValues() {
    // If the command is refused, nothing is written or requested, and kMayWrite stays unset.
    if (!m_gateway->SendCommand100000()) {
        return;
    }
    *m_flags |= ApplyFlags::kMayWrite;
    // Both requests are recorded before the writes, so a write that fails further down does not
    // lose them.
    if (System::User::Dialog::CCheckBox(*this, DeviceIds::kReboot).GetCheck() == BST_CHECKED) {
        *m_flags |= ApplyFlags::kReboot;
    }
    if (System::User::Dialog::CCheckBox(*this, DeviceIds::kDefault).GetCheck() == BST_CHECKED) {
        *m_flags |= ApplyFlags::kDefaults;
    }
    // No selection (a mode read beyond the list) is not written.
    const int mode = System::User::Dialog::CComboBox(*this, DeviceIds::kMode).GetCurSel();
    // A new mode also asks for a reboot, while a new name or password only counts as a change.
    if (mode >= 0 && mode != m_mode) {
        if (!m_gateway->SetOperationMode(static_cast<BYTE>(mode))) {
            return;
        }
        *m_flags |= ApplyFlags::kChanged | ApplyFlags::kReboot;
    }
    char edited[kEditRoom] = {};
    GetDlgItemText(DeviceIds::kName, edited, kEditRoom);
    // Compared with the text that was read, so an untouched name costs no write.
    if (std::strcmp(edited, m_name) != 0) {
        if (!m_gateway->SetDeviceName(edited)) {
            return;
        }
        *m_flags |= ApplyFlags::kChanged;
    }
    // The name's buffer is reused. The early returns above leave it holding only the name, so the
    // wipe at the end is the one place that has to clear the password.
    GetDlgItemText(DeviceIds::kPassword, edited, kEditRoom);
    if (std::strcmp(edited, m_password) != 0 && m_gateway->SetPassword(edited)) {
        *m_flags |= ApplyFlags::kChanged;
    }
    WipeSecret(edited);
}

} // namespace Quorix::Gateway::Ethernet
