/*
 * Shows the state of the mainboard on a status page, first when it opens and then whenever OnTimer
 * runs. The extended status says whether board information can be had at all; only then is the
 * board record requested. Its version decides which controls are filled, from a single basic
 * temperature up to sensors, colours and currents. Both records are released within the call, on
 * the short path too.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/StatusPages.h"
#include "projector/dialogs/device/StatusRules.h"
#include "projector/records/IStatusEx.h"
#include "projector/records/mainboard/IInfo.h"

namespace Quorix::Device::Projector::Status {
namespace {

using Calibration::SetItemText;

// Mainboards before version 0x20 report a basic temperature only; below this value all is well.
constexpr BYTE kBasicTemperatureLimit = 0x61;

} // namespace

BOOL CDialogMainboardPage::OnInitDialog(HWND) {
    OnTimer(kTimerId, 0);
    return TRUE;
}

void CDialogMainboardPage::OnTimer(WPARAM, LPARAM) {
    if (m_projector == nullptr) {
        return;
    }
    IStatusEx* status = m_projector->GetStatusEx();
    if (status == nullptr) {
        return;
    }
    // The answer is copied out so that the status record can be released before the board record
    // is requested.
    const bool available = status->IsMainboardInfoAvailable() != FALSE;
    status->Release();
    Mainboard::IInfo* board = available ? m_projector->GetMainboardInfo() : nullptr;
    if (board == nullptr) {
        return;
    }
    const auto check = [this](int id, BOOL on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    const BYTE version = board->GetVersion();
    SetItemText(*this, 1101, MainboardVersionText(version));
    const MainboardGates gates = GatesOf(version);
    if (!gates.sensors) {
        // One reading drives both boxes: 96 ticks them, 97 (0x61) clears them. Edit 1103 is
        // blanked because this path has no value for it.
        const BYTE basic = board->GetBasicTemperature();
        check(1081, basic < kBasicTemperatureLimit);
        check(1082, basic < kBasicTemperatureLimit);
        SetDlgItemInt(1102, basic, FALSE);
        SetItemText(*this, 1103, u"");
        board->Release();
        return;
    }
    check(1081, board->IsLaserOk());
    check(1082, board->IsPeltierOk());
    // SystemErrorCheck() yields a button state itself rather than a yes or no, so it bypasses the
    // check helper.
    CheckDlgButton(1083, static_cast<UINT>(SystemErrorCheck(board->GetSystemError())));
    check(1084, board->IsDsp());
    check(1085, board->IsUnderOneMinute());
    if (gates.colours) {
        check(1086, board->IsRed());
        check(1087, board->IsGreen());
    }
    // Fields behind a closed gate are not written and keep what the controls already hold.
    if (gates.currents) {
        SetDlgItemInt(1115, board->GetCurrentA(), FALSE);
        SetDlgItemInt(1116, board->GetCurrentB(), FALSE);
    }
    // B goes first and A second, matching the calls for the red and green lasers, which pass the
    // mean before the current temperature.
    SetItemText(*this, 1102, MeanAndNowText(board->GetLaserTemperatureB(), board->GetLaserTemperatureA()));
    SetItemText(*this, 1103, TwoDecimalsText(board->GetPeltierTemperature()));
    // The value goes through int and the last argument is TRUE, so a negative power keeps its
    // sign: -5 is shown as -5, not as 4294967291.
    SetDlgItemInt(1104, static_cast<UINT>(static_cast<int>(board->GetPeltierPower())), TRUE);
    SetDlgItemInt(1105, board->GetFan(), FALSE);
    SetDlgItemInt(1106, board->GetRedLaserTime(), FALSE);
    // With a time of zero the temperatures are skipped and edit 1107 is left alone; the green
    // laser follows the same rule.
    if (board->GetRedLaserTime() != 0) {
        SetItemText(*this, 1107,
                    MeanAndNowText(board->GetRedLaserMeanTemperature(), board->GetRedLaserTemperature()));
    }
    SetDlgItemInt(1108, board->GetGreenLaserTime(), FALSE);
    if (board->GetGreenLaserTime() != 0) {
        SetItemText(*this, 1109,
                    MeanAndNowText(board->GetGreenLaserMeanTemperature(), board->GetGreenLaserTemperature()));
    }
    SetDlgItemInt(1110, board->GetGalvanometerTime(), FALSE);
    SetItemText(*this, 1111, VoltageText(board->GetVoltageC(), board->GetVoltageB(), board->GetVoltageA()));
    // The raw value is divided by a thousand for display: 3300 is passed on as 3.3.
    SetItemText(*this, 1112, TwoDecimalsText(board->GetVoltageD() * 0.001));
    board->Release();
}

} // namespace Quorix::Device::Projector::Status
