/*
 * Shows a parameter record and, in edit mode, writes the user's changes back into it. OnInitDialog
 * reads firmware version and maximum intensity first, because UpdateControls() needs both to
 * convert and enable fields. Fields are tidied as the focus leaves them, and the record itself
 * changes when the sheet is applied or a file or the defaults are loaded. For the decimal fields
 * the units shown at opening are remembered, so that apply() writes only those that were changed.
 */
#include "projector/dialogs/device/CDialogParameterPage.h"

#include "geometry/system/user/FileDialogs.h"
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/device/ParameterRules.h"
#include "projector/dialogs/device/SheetFrame.h"
#include "projector/records/CParameter.h"

#include <array>

namespace Quorix::Device::Projector::Properties {
namespace {

using Calibration::EnableItem;
using Calibration::ItemText;
using Calibration::SetItemText;

constexpr int kAddress = 1101;
constexpr int kBaudRate = 1001;
constexpr int kSerial = 1103;
constexpr int kIntensity = 1104;
constexpr int kOffsetPhi = 1105;
constexpr int kOffsetTheta = 1106;
constexpr int kLimit = 1107;
constexpr int kSlopePhi = 1108;
constexpr int kSlopeTheta = 1109;
// The ids from here to kLut must stay consecutive, as OnInitDialog enables them in one loop.
constexpr int kCushion = 1081;
constexpr int kGeo = 1082;
constexpr int kLin = 1083;
constexpr int kServiceGeo = 1084;
constexpr int kServiceLin = 1085;
constexpr int kLocalActive = 1086;
constexpr int kDsp = 1087;
constexpr int kTrackingRed = 1088;
constexpr int kLut = 1089;
constexpr int kLocalAddress = 1110;
constexpr int kTemperature = 1111;
constexpr int kTimeout = 1112;
constexpr int kThreshold = 1113;
constexpr int kDutyCycle = 1114;
constexpr int kFilter = 1115;
constexpr int kLoad = 1031;
constexpr int kDefault = 1032;
constexpr int kSave = 1033;
constexpr UINT kDspDefaultTemperature = 25;
constexpr DWORD kSerialCapacity = 10;

// Edits that become writable in edit mode. Slopes, duty cycle and filter are absent, and apply()
// does not write them back either.
constexpr std::array<int, 10> kEditable = {kAddress, kSerial,       kIntensity,   kOffsetPhi, kOffsetTheta,
                                           kLimit,   kLocalAddress, kTemperature, kTimeout,   kThreshold};

// Tells leaveField() whether an edit holds a decimal number; for other ids the empty result sends
// it on to the integer fields.
std::optional<DecimalField> decimalField(int id) {
    switch (id) {
    case kIntensity:
        return DecimalField::Intensity;
    case kOffsetPhi:
        return DecimalField::OffsetPhi;
    case kOffsetTheta:
        return DecimalField::OffsetTheta;
    case kLimit:
        return DecimalField::Limit;
    default:
        return std::nullopt;
    }
}

std::u16string serialOf(const IParameter& parameter) {
    std::array<WCHAR, kSerialCapacity> serial{};
    parameter.GetSerialNumber(serial.data(), kSerialCapacity);
    // Ends the text even if all ten characters were filled, so at most nine are used.
    serial.back() = 0;
    return serial.data();
}

} // namespace

BOOL CDialogParameterPage::OnInitDialog(HWND) {
    CentreSheet(GetHwnd());
    // The list index is the key to the rate: BaudOfEntry() and BaudEntryOf() translate between
    // them, so the list must keep this order.
    for (int entry = 0; entry < 4; ++entry) {
        const std::string digits = std::to_string(BaudOfEntry(entry));
        const std::u16string text(digits.begin(), digits.end());
        SendDlgItemMessage(kBaudRate, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Edit mode unlocks what the template has locked; view mode instead disables the two buttons
    // that would change the record.
    if (m_edit) {
        for (const int id : kEditable) {
            SendDlgItemMessage(id, EM_SETREADONLY, FALSE, 0);
        }
        for (int id = kCushion; id <= kLut; ++id) {
            EnableItem(*this, id, true);
        }
    } else {
        EnableItem(*this, kLoad, false);
        EnableItem(*this, kDefault, false);
    }
    if (m_parameter != nullptr) {
        // Without a projector or its info record, m_firmware and m_maximum keep the values they
        // had before.
        if (m_projector != nullptr) {
            if (IInfo* info = m_projector->GetInfo(TRUE)) {
                m_firmware = static_cast<WORD>(info->GetFirmwareVersion());
                m_maximum = info->GetMaxIntensity();
                info->Release();
            }
        }
        // The starting values are held in the units of the text fields, not raw. A raw value that
        // the text can only show rounded would otherwise look changed although nobody touched it.
        m_startIntensity = IntensityUnits(m_parameter->GetIntensity(), m_maximum);
        m_startOffsetPhi = OffsetUnits(m_parameter->GetOffsetPhi());
        m_startOffsetTheta = OffsetUnits(m_parameter->GetOffsetTheta());
        m_startLimit = LimitUnits(m_parameter->GetLimit());
        if (m_edit) {
            // Must follow the loop that enables all check boxes, since it takes this one back for
            // firmware 212 and below.
            EnableItem(*this, kDsp, m_firmware > 212);
        }
    }
    UpdateControls();
    if (!m_edit) {
        HideSheetButtons(GetHwnd());
    }
    return TRUE;
}

// Copies the whole record into the controls and so overwrites anything typed but not yet applied.
// It runs at opening and after a file or the defaults have been loaded.
void CDialogParameterPage::UpdateControls() {
    if (m_parameter == nullptr) {
        return;
    }
    const IParameter& p = *m_parameter;
    const auto check = [this](int id, BOOL on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    const auto decimal = [this](int id, const char* format, double value) {
        SetItemText(*this, id, Calibration::Formatted(format, value));
    };
    SetDlgItemInt(kAddress, p.GetAddress(), FALSE);
    SendDlgItemMessage(kBaudRate, CB_SETCURSEL, static_cast<WPARAM>(BaudEntryOf(p.GetBaudRate())), 0);
    // The rate can be changed from firmware 212 on, while the temperature fields below need at
    // least 213.
    EnableItem(*this, kBaudRate, m_edit && m_firmware >= 212);
    SetItemText(*this, kSerial, serialOf(p));
    SetItemText(*this, kIntensity,
                ShownText(DecimalField::Intensity, IntensityUnits(p.GetIntensity(), m_maximum)));
    SetItemText(*this, kOffsetPhi, ShownText(DecimalField::OffsetPhi, OffsetUnits(p.GetOffsetPhi())));
    SetItemText(*this, kOffsetTheta, ShownText(DecimalField::OffsetTheta, OffsetUnits(p.GetOffsetTheta())));
    SetItemText(*this, kLimit, ShownText(DecimalField::Limit, LimitUnits(p.GetLimit())));
    // Slopes are stored as fractions and shown as percentages: 0.5 appears as 50.0. Duty cycle and
    // filter are scaled alike, with three decimals.
    decimal(kSlopePhi, "%.1f", p.GetSlopePhi() * 100);
    decimal(kSlopeTheta, "%.1f", p.GetSlopeTheta() * 100);
    check(kCushion, p.IsCushion());
    check(kGeo, p.IsGeo());
    check(kLin, p.IsLin());
    check(kServiceGeo, p.IsServiceGeo());
    check(kServiceLin, p.IsServiceLin());
    SetDlgItemInt(kLocalAddress, static_cast<UINT>(p.GetLocalAddress()), FALSE);
    check(kLocalActive, p.IsLocalRemoteActive());
    // For older firmware the temperature edit and its box are left untouched. Otherwise a view
    // without a number blanks the edit, and in edit mode the edit accepts input only while the
    // temperature is regulated.
    if (m_firmware > 212) {
        const TemperatureView t = TemperatureOf(p.GetTemperature());
        if (t.shown) {
            SetDlgItemInt(kTemperature, *t.shown, FALSE);
        } else {
            SetItemText(*this, kTemperature, u"");
        }
        check(kDsp, t.regulated);
        if (m_edit) {
            EnableItem(*this, kTemperature, t.regulated);
        }
    }
    check(kTrackingRed, p.IsTrackingRed());
    check(kLut, p.IsLut());
    SetDlgItemInt(kTimeout, static_cast<UINT>(p.GetTimeout()), FALSE);
    SetDlgItemInt(kThreshold, static_cast<UINT>(p.GetThreshold()), FALSE);
    decimal(kDutyCycle, "%.3f", p.GetDutyCycle() * 100);
    decimal(kFilter, "%.3f", p.GetFilter() * 100);
}

LRESULT CDialogParameterPage::OnCommand(WORD id, WORD code, HWND) {
    // Loading and defaults are called on the concrete CParameter, so with a null record or another
    // implementation those two buttons change nothing. Saving goes through the interface and needs
    // no cast.
    auto* parameter = dynamic_cast<CParameter*>(m_parameter);
    std::array<WCHAR, System::User::kPathCapacity> path{};
    if (id == kLoad && code == BN_CLICKED) {
        // The controls are refreshed only after a successful load; a failed one leaves them as
        // they are.
        if (System::User::OpenFileDialog(u"Load Parameter set", path.data(), nullptr, nullptr) &&
            parameter != nullptr && parameter->Load(path.data())) {
            UpdateControls();
        }
    } else if (id == kDefault && code == BN_CLICKED) {
        if (parameter != nullptr) {
            parameter->SetDefaults(m_firmware);
            UpdateControls();
        }
    } else if (id == kSave && code == BN_CLICKED) {
        if (System::User::SaveFileDialog(u"Save Parameter set", path.data()) && m_parameter != nullptr) {
            m_parameter->Save(path.data());
        }
    } else if (id == kDsp && code == BN_CLICKED) {
        // Ticking the box enables the temperature edit and starts it at 25; clearing it blanks and
        // disables the edit. The record is not touched until apply().
        const bool checked = IsDlgButtonChecked(kDsp) == BST_CHECKED;
        EnableItem(*this, kTemperature, checked);
        if (checked) {
            SetDlgItemInt(kTemperature, kDspDefaultTemperature, FALSE);
        } else {
            SetItemText(*this, kTemperature, u"");
        }
    }
    // Edits report the loss of focus with their own code, which none of the button branches above
    // matches.
    if (code == EN_KILLFOCUS) {
        leaveField(id);
    }
    return 0;
}

// Replaces the text of a field with the form that LeftText() or LeftInteger() makes of it. The
// serial number and the timeout are not in either group and stay as typed.
void CDialogParameterPage::leaveField(int id) {
    if (const std::optional<DecimalField> field = decimalField(id)) {
        SetItemText(*this, id, LeftText(*field, ItemText(*this, id)));
    } else if (id == kAddress || id == kLocalAddress || id == kTemperature || id == kThreshold) {
        SetDlgItemInt(id, LeftInteger(id, GetDlgItemInt(id, nullptr, FALSE)), FALSE);
    }
}

LRESULT CDialogParameterPage::OnNotify(WPARAM, NMHDR* header) {
    // View mode only shows: its hidden OK still answers Enter, and must not change the copy.
    if (header != nullptr && header->code == PSN_APPLY && m_edit) {
        apply();
    }
    return FALSE;
}

// Moves the controls into the record. Serial number, address, baud rate, local address and
// temperature are compared with the record and the decimal fields with their starting units; the
// check boxes, timeout and threshold are written unconditionally.
void CDialogParameterPage::apply() {
    auto* p = dynamic_cast<CParameter*>(m_parameter);
    if (p == nullptr) {
        return;
    }
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? TRUE : FALSE; };
    // The integer is tidied again here because Enter can apply the sheet while the field still has
    // the focus, before leaveField() has run for it.
    const auto integer = [this](int id) { return LeftInteger(id, GetDlgItemInt(id, nullptr, FALSE)); };
    const std::u16string serial = ItemText(*this, kSerial, static_cast<int>(kSerialCapacity));
    if (serial != serialOf(*p)) {
        std::array<WCHAR, kSerialCapacity> text{};
        // Copies at most nine characters into a zeroed buffer, which leaves the tenth as the
        // terminator.
        serial.copy(text.data(), text.size() - 1);
        p->SetSerialNumber(text.data(), kSerialCapacity);
    }
    if (integer(kAddress) != p->GetAddress()) {
        p->SetAddress(integer(kAddress));
    }
    const LRESULT entry = SendDlgItemMessage(kBaudRate, CB_GETCURSEL, 0, 0);
    // With no entry selected the index is -1 and the record keeps its rate.
    if (entry >= 0 && BaudOfEntry(static_cast<int>(entry)) != p->GetBaudRate()) {
        p->SetBaudRate(BaudOfEntry(static_cast<int>(entry)));
    }
    // Typed text is converted to the same units as the starting value, so writing 5.0 as 5 need
    // not count as a change. Only a real difference is converted to the raw form, which for
    // intensity also depends on the firmware.
    if (const LONG units = TypedUnits(DecimalField::Intensity, ItemText(*this, kIntensity));
        units != m_startIntensity) {
        p->SetIntensity(IntensityRaw(units, m_firmware));
    }
    if (const LONG units = TypedUnits(DecimalField::OffsetPhi, ItemText(*this, kOffsetPhi));
        units != m_startOffsetPhi) {
        p->SetOffsetPhi(OffsetDegrees(units));
    }
    if (const LONG units = TypedUnits(DecimalField::OffsetTheta, ItemText(*this, kOffsetTheta));
        units != m_startOffsetTheta) {
        p->SetOffsetTheta(OffsetDegrees(units));
    }
    if (const LONG units = TypedUnits(DecimalField::Limit, ItemText(*this, kLimit)); units != m_startLimit) {
        p->SetLimit(LimitDegrees(units));
    }
    p->SetCushion(checked(kCushion));
    p->SetGeo(checked(kGeo));
    p->SetLin(checked(kLin));
    p->SetServiceGeo(checked(kServiceGeo));
    p->SetServiceLin(checked(kServiceLin));
    p->SetLocalRemoteActive(checked(kLocalActive));
    // Both sides of the change use only the low byte: 260 is compared and stored as 4.
    if ((integer(kLocalAddress) & 0xFFU) != static_cast<UINT>(p->GetLocalAddress())) {
        p->SetLocalAddress(integer(kLocalAddress) & 0xFFU);
    }
    const DWORD temperature = TemperatureToWrite(checked(kDsp) != FALSE, integer(kTemperature));
    // The new value is unsigned, so it is cast to compare with the signed one in the record:
    // 0xFFFFFFFF and -1 count as equal.
    if (static_cast<LONG>(temperature) != p->GetTemperature()) {
        p->SetTemperature(temperature);
    }
    p->SetTrackingRed(checked(kTrackingRed));
    p->SetLut(checked(kLut));
    p->SetTimeout(GetDlgItemInt(kTimeout, nullptr, FALSE));
    p->SetThreshold(integer(kThreshold));
}

} // namespace Quorix::Device::Projector::Properties
