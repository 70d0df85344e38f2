/*
 * Lets the user enter a target search, start or stop it, and watch its progress. Timer ticks read
 * the tracking point into the check boxes and set the running state, which decides what the start
 * button does and whether the inputs are enabled. A start goes the other way: the typed values
 * pass through ComposeTrackingStart into a tracking point that is handed to the projector.
 * Tracking is stopped both when the page becomes active and when it is left.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/StatusPages.h"
#include "projector/dialogs/device/StatusRules.h"
#include "projector/records/remote/IStatus.h"
#include "projector/tracking/IPoint.h"

namespace Quorix::Device::Projector::Status {
namespace {

using Calibration::EnableItem;
using Calibration::ItemText;
using Calibration::SetItemText;

constexpr int kPhi = 1101;
constexpr int kTheta = 1102;
constexpr int kKeyCode = 1103;
constexpr int kRadius = 1104;
constexpr int kTrackingTimeout = 1105;
constexpr int kFilter = 1106;
constexpr int kFactor = 1107;
constexpr int kSamples = 1108;
constexpr int kIntensity = 1109;
constexpr int kColour = 1001;
constexpr int kMode = 1002;
constexpr int kStart = 1031;
constexpr int kFirstListText = 1021;
constexpr int kLastListText = 1026;
// Key codes from this value up are not shown as a key.
constexpr BYTE kReleased = 0xFE;

} // namespace

BOOL CDialogTrackingPage::OnInitDialog(HWND) {
    // These controls only supply the strings for the two lists below, so they are hidden; their
    // text can still be read.
    for (int id = kFirstListText; id <= kLastListText; ++id) {
        ShowWindow(GetDlgItem(id).GetHwnd(), SW_HIDE);
    }
    SetItemText(*this, kPhi, u"0.0");
    SetItemText(*this, kTheta, u"0.0");
    SetItemText(*this, kRadius, u"1.0");
    SetDlgItemInt(kTrackingTimeout, 1000, FALSE);
    SetDlgItemInt(kFilter, 0, FALSE);
    SetDlgItemInt(kFactor, 0, FALSE);
    SetDlgItemInt(kSamples, 0, FALSE);
    SetDlgItemInt(kIntensity, 100, FALSE);
    // The order of the ids matters, because start() passes on the index of the selection, not its
    // text. As long as the list keeps the order of insertion, text 1023 is colour index 2 and text
    // 1026 is mode index 2.
    const auto fill = [this](int list, std::initializer_list<int> texts) {
        for (const int id : texts) {
            const std::u16string text = ItemText(*this, id);
            SendDlgItemMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendDlgItemMessage(list, CB_SETCURSEL, 0, 0);
    };
    fill(kColour, {1021, 1022, 1023, 1024});
    fill(kMode, {1021, 1025, 1026});
    return TRUE;
}

void CDialogTrackingPage::OnActivating() {
    if (m_projector == nullptr) {
        return;
    }
    m_projector->Stop();
    // The base class calls this before it starts the timer, so the first tick already enables the
    // inputs by this firmware version. If no info is available, the earlier version stays in use.
    if (IInfo* info = m_projector->GetInfo(TRUE)) {
        m_firmware = static_cast<WORD>(info->GetFirmwareVersion());
        info->Release();
    }
}

void CDialogTrackingPage::OnLeft() {
    if (m_projector != nullptr) {
        m_projector->Stop();
    }
}

void CDialogTrackingPage::EnableInputs(bool enable) {
    // The inputs form three groups because the firmware version, not just the running state,
    // decides which of them can be used.
    const TrackingInputs inputs = EnabledInputs(enable, m_firmware);
    for (const int id : {kPhi, kTheta, kRadius, kTrackingTimeout}) {
        EnableItem(*this, id, inputs.angles);
    }
    for (const int id : {kColour, kFilter}) {
        EnableItem(*this, id, inputs.colourAndFilter);
    }
    for (const int id : {kFactor, kSamples, kIntensity, kMode}) {
        EnableItem(*this, id, inputs.extended);
    }
    SetItemText(*this, kStart, inputs.button);
}

void CDialogTrackingPage::OnTimer(WPARAM, LPARAM) {
    Tracking::IPoint* point = m_projector != nullptr ? m_projector->GetTrackingPoint() : nullptr;
    if (point == nullptr) {
        return;
    }
    const BYTE status = point->GetStatus();
    const auto check = [this, status](int id, int bit) {
        CheckDlgButton(id, (status >> bit & 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
    };
    // A set bit 3 means that tracking is not running. Status 0x16, for example, has bits 1, 2 and
    // 4 set: it checks 1083, 1081 and 1082, counts as running and also has the key code read
    // below.
    m_running = (status & 0x08) == 0;
    check(1081, 2);
    check(1082, 4);
    check(1083, 1);
    check(1084, 0);
    check(1085, 3);
    check(1086, 5);
    EnableInputs(!m_running);
    // The angles are overwritten only during a run, so a tick does not destroy what the user is
    // typing for the next start.
    if (m_running) {
        SetItemText(*this, kPhi, AngleText(point->GetPhi()));
        SetItemText(*this, kTheta, AngleText(point->GetTheta()));
    }
    if ((status & 0x02) != 0) {
        if (Remote::IStatus* remote = m_projector->GetRemoteStatus()) {
            // Codes 0xFE and 0xFF leave the field alone, so the last key code stays readable after
            // the key is released.
            if (remote->GetKey() < kReleased) {
                SetDlgItemInt(kKeyCode, remote->GetKey(), FALSE);
            }
            remote->Release();
        }
    }
    point->Release();
}

LRESULT CDialogTrackingPage::OnCommand(WORD id, WORD code, HWND control) {
    if (id == kStart && code == BN_CLICKED && m_projector != nullptr) {
        // The state comes from the last tick that got a point, so the click follows what the page
        // shows rather than asking the device again.
        if (m_running) {
            m_projector->Stop();
        } else {
            start();
        }
        return 0;
    }
    return CPollingPage::OnCommand(id, code, control);
}

void CDialogTrackingPage::start() {
    // Needs a projector; OnCommand has checked it before the call.
    Tracking::IPoint* point = m_projector->GetTrackingPoint();
    if (point == nullptr) {
        return;
    }
    TypedTracking typed;
    typed.phi = ItemText(*this, kPhi);
    typed.theta = ItemText(*this, kTheta);
    typed.radius = ItemText(*this, kRadius);
    // The numbers are read as unsigned, and text that is not a number gives 0. A list without a
    // selection gives CB_ERR, which is -1.
    typed.timeout = GetDlgItemInt(kTrackingTimeout, nullptr, FALSE);
    typed.colour = SendDlgItemMessage(kColour, CB_GETCURSEL, 0, 0);
    typed.filter = GetDlgItemInt(kFilter, nullptr, FALSE);
    typed.intensity = GetDlgItemInt(kIntensity, nullptr, FALSE);
    typed.factor = GetDlgItemInt(kFactor, nullptr, FALSE);
    typed.samples = GetDlgItemInt(kSamples, nullptr, FALSE);
    typed.mode = SendDlgItemMessage(kMode, CB_GETCURSEL, 0, 0);
    const TrackingStart s = ComposeTrackingStart(typed);
    point->SetPhi(s.phi);
    point->SetTheta(s.theta);
    point->SetSearchRadius(s.radius);
    point->SetTimeout(s.timeout);
    point->SetColor(s.colour);
    point->SetFilter(s.filter);
    point->SetIntensity(s.intensity);
    point->SetFactor(s.factor);
    point->SetSamples(s.samples);
    point->SetMode(s.mode);
    // The point must be completely filled in before this call; the page's own reference is given
    // up right after it.
    m_projector->StartTracking(point);
    point->Release();
}

} // namespace Quorix::Device::Projector::Status
