/*
 * Lets the user change the settings of one projector and upload firmware to it. OnInitDialog
 * fetches an info and a parameter record, which the dialog holds until its destructor, and copies
 * them into the controls. OK runs store(), which moves the controls back into the parameter record
 * and sends it as a whole. The firmware update replaces the info record, on which both the version
 * text and the intensity scale depend.
 */
#include "projector/dialogs/device/CDialogConfiguration.h"

#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/WinRes.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/ConfigurationRules.h"

#include <array>
#include <string>

namespace Quorix::Device::Projector {
namespace {

// Address, intensity, local address and threshold each have a spin control and an edit. Range and
// position are sent to the spin, but store() reads the edit, so the template must tie the two
// together.
constexpr int kAddress = 1101;
constexpr int kAddressSpin = 1006;
constexpr int kBaudRate = 1001;
constexpr int kIntensitySpin = 1007;
constexpr int kIntensity = 1102;
constexpr int kVersion = 1021;
constexpr int kUpdate = 1031;
constexpr int kLocalActive = 1081;
constexpr int kLocalAddress = 1103;
constexpr int kLocalAddressSpin = 1008;
constexpr int kTrackingRed = 1082;
constexpr int kThreshold = 1104;
constexpr int kThresholdSpin = 1009;
constexpr int kTimeout = 1105;
constexpr int kDutyCycle = 1106;
// Stands in as the full intensity scale while no info record is held, so that the percentage
// conversions still have a maximum.
constexpr DWORD kMaximumWithoutInfo = 1000;
constexpr DWORD kUploadSettleMs = 1000;
constexpr DWORD kPathCapacity = 260;

} // namespace

// Either record is null if the dialog was not initialised, had no projector or got nothing from
// it, hence the separate tests.
CDialogConfiguration::~CDialogConfiguration() {
    if (m_info != nullptr) {
        m_info->Release();
    }
    if (m_parameter != nullptr) {
        m_parameter->Release();
    }
}

DWORD CDialogConfiguration::maximumIntensity() const {
    return m_info != nullptr ? m_info->GetMaxIntensity() : kMaximumWithoutInfo;
}

void CDialogConfiguration::showVersion() {
    Calibration::SetItemText(*this, kVersion,
                             VersionText(m_info != nullptr ? m_info->GetFirmwareVersion() : 0));
}

BOOL CDialogConfiguration::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    if (m_projector != nullptr) {
        m_info = m_projector->GetInfo(TRUE);
        m_parameter = m_projector->GetParameter();
    }
    const auto spin = [this](int id, int lower, int upper, LONG position) {
        SendDlgItemMessage(id, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
        SendDlgItemMessage(id, UDM_SETPOS32, 0, position);
    };
    // Without a parameter record the position is 0, below the range; the control then takes the
    // nearest limit, 1.
    spin(kAddressSpin, 1, 127, m_parameter != nullptr ? static_cast<LONG>(m_parameter->GetAddress()) : 0);
    // Each entry carries its rate as item data, attached at the index that CB_ADDSTRING returns.
    // store() can therefore read the number back without parsing the text.
    for (const DWORD rate : kConfigurationBaudRates) {
        const std::string digits = std::to_string(rate);
        const std::u16string text(digits.begin(), digits.end());
        const LRESULT entry =
            SendDlgItemMessage(kBaudRate, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendDlgItemMessage(kBaudRate, CB_SETITEMDATA, static_cast<WPARAM>(entry), static_cast<LPARAM>(rate));
    }
    SendDlgItemMessage(
        kBaudRate, CB_SETCURSEL,
        static_cast<WPARAM>(BaudRateEntry(m_parameter != nullptr ? m_parameter->GetBaudRate() : 115200)), 0);
    spin(kIntensitySpin, 0, 100,
         IntensityPercent(m_parameter != nullptr ? m_parameter->GetIntensity() : 0, maximumIntensity()));
    showVersion();
    // Without a record only the two remaining spins get a range and a zero; the check boxes,
    // timeout and duty cycle stay as the template made them.
    if (m_parameter != nullptr) {
        spin(kLocalAddressSpin, 0, 15, m_parameter->GetLocalAddress());
        CheckDlgButton(kLocalActive, m_parameter->IsLocalRemoteActive() ? BST_CHECKED : BST_UNCHECKED);
        spin(kThresholdSpin, 0, 24, m_parameter->GetThreshold());
        CheckDlgButton(kTrackingRed, m_parameter->IsTrackingRed() ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemInt(kTimeout, static_cast<UINT>(m_parameter->GetTimeout()), FALSE);
        SetDlgItemInt(kDutyCycle, DutyCycleTenths(m_parameter->GetDutyCycle()), FALSE);
    } else {
        spin(kLocalAddressSpin, 0, 15, 0);
        spin(kThresholdSpin, 0, 24, 0);
    }
    return TRUE;
}

LRESULT CDialogConfiguration::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK) {
        store();
        return 0;
    }
    if (id == IDCANCEL) {
        EndDialog(0);
        return 0;
    }
    if (id == kUpdate && code == BN_CLICKED) {
        updateFirmware();
        return 0;
    }
    return CDialog::OnCommand(id, code, control);
}

// Needs the projector and both records; if one is absent the dialog closes with 0 and nothing is
// sent. Otherwise the held parameter record is changed field by field first, and a single
// SetParameter call passes it on.
void CDialogConfiguration::store() {
    if (m_projector == nullptr || m_info == nullptr || m_parameter == nullptr) {
        EndDialog(0);
        return;
    }
    m_parameter->SetAddress(GetDlgItemInt(kAddress, nullptr, FALSE));
    const LRESULT entry = SendDlgItemMessage(kBaudRate, CB_GETCURSEL, 0, 0);
    m_parameter->SetBaudRate(
        static_cast<DWORD>(SendDlgItemMessage(kBaudRate, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0)));
    // The percentage is turned back with the same maximum that OnInitDialog used to show it,
    // unless a firmware update has fetched a new info record since.
    m_parameter->SetIntensity(IntensityFromPercent(
        static_cast<int>(GetDlgItemInt(kIntensity, nullptr, FALSE)), maximumIntensity()));
    m_parameter->SetLocalRemoteActive(IsDlgButtonChecked(kLocalActive) == BST_CHECKED);
    // Only the low byte is kept: an entry of 300 is stored as 44.
    m_parameter->SetLocalAddress(GetDlgItemInt(kLocalAddress, nullptr, FALSE) & 0xFFU);
    m_parameter->SetTrackingRed(IsDlgButtonChecked(kTrackingRed) == BST_CHECKED);
    m_parameter->SetThreshold(GetDlgItemInt(kThreshold, nullptr, FALSE) & 0xFFU);
    // An empty result means the entry was refused. The record then keeps its earlier timeout while
    // the other fields are still stored; the duty cycle below works alike.
    if (const auto timeout = AcceptedTimeout(GetDlgItemInt(kTimeout, nullptr, FALSE))) {
        m_parameter->SetTimeout(*timeout);
    }
    if (const auto duty = AcceptedDutyCycle(GetDlgItemInt(kDutyCycle, nullptr, FALSE))) {
        m_parameter->SetDutyCycle(*duty);
    }
    // The result of SetParameter becomes the dialog's result, so the caller can tell a store from
    // Cancel, which gives 0, only if it is not 0 itself.
    EndDialog(m_projector->SetParameter(m_parameter));
}

void CDialogConfiguration::updateFirmware() {
    std::array<WCHAR, kPathCapacity> path{};
    OPENFILENAMEW dialog;
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = GetHwnd();
    // The filter is a list of text and pattern pairs that must end in two nulls; the literal's own
    // terminator supplies the second.
    dialog.lpstrFilter = u"Firmware files\0*.dsp\0";
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrTitle = u"Open firmware file";
    if (!GetOpenFileNameW(&dialog)) {
        return;
    }
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The old info record describes the firmware before the upload, so it is released and fetched
    // again after a pause of 1000 ms. If the new fetch yields null, showVersion() passes 0 as the
    // version, and a later OK closes without storing. A failed upload leaves the old record in
    // place.
    if (m_projector != nullptr && m_projector->UpdateFirmware(path.data())) {
        if (m_info != nullptr) {
            m_info->Release();
        }
        Sleep(kUploadSettleMs);
        m_info = m_projector->GetInfo(FALSE);
        showVersion();
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

} // namespace Quorix::Device::Projector
