/*
 * Searches a range of addresses for projectors and returns those the user picks. A timer drives
 * the search: each tick probes one address and moves m_current on, until it passes the upper
 * slider and finish() unlocks the list. Moving a slider starts the search again from an empty
 * list. The list entries and m_serials must stay in the same order, since choose() uses one index
 * for both.
 */
#include "projector/dialogs/device/CDialogOpen.h"

#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/OpenRules.h"

#include <algorithm>
#include <array>

namespace Quorix::Device::Projector {
namespace {

using Calibration::EnableItem;
using Calibration::ItemText;
using Calibration::SetItemText;

constexpr int kDevices = 1001;
constexpr int kAddAll = 1081;
constexpr int kFirstGroup = 1022;
constexpr int kFirst = 1076;
constexpr int kLastGroup = 1023;
constexpr int kLast = 1077;
constexpr int kProgress = 1025;
constexpr int kStop = 1031;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMs = 300;
// Nine characters and a terminating null.
constexpr DWORD kSerialCapacity = 10;

} // namespace

int CDialogOpen::position(int id) {
    return static_cast<int>(SendDlgItemMessage(id, TBM_GETPOS, 0, 0));
}

BOOL CDialogOpen::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    EnableItem(*this, kDevices, false);
    // The sliders start at 1 and 6, so the first search covers addresses 1 to 6: six ticks to
    // probe and a seventh to finish, at least 2.1 seconds.
    SendDlgItemMessage(kFirst, TBM_SETRANGE, FALSE, MAKELPARAM(0, 3));
    SendDlgItemMessage(kFirst, TBM_SETPOS, TRUE, 1);
    // The template's text is saved before it is overwritten, because each later caption is built
    // from it. The other slider's label and the progress format are kept the same way.
    m_firstLabel = ItemText(*this, kFirstGroup);
    SetItemText(*this, kFirstGroup, PositionCaption(m_firstLabel, position(kFirst)));
    SendDlgItemMessage(kLast, TBM_SETRANGE, FALSE, MAKELPARAM(1, 127));
    SendDlgItemMessage(kLast, TBM_SETPOS, TRUE, 6);
    m_lastLabel = ItemText(*this, kLastGroup);
    SetItemText(*this, kLastGroup, PositionCaption(m_lastLabel, position(kLast)));
    m_progressFormat = ItemText(*this, kProgress);
    SetItemText(*this, kProgress, u"");
    EnableItem(*this, IDOK, false);
    SetTimer(GetHwnd(), kTimerId, kTimerPeriodMs, nullptr);
    m_scanning = true;
    return TRUE;
}

// Probing a single address per tick lets the dialog handle input between probes.
void CDialogOpen::OnTimer(WPARAM, LPARAM) {
    if (!m_scanning) {
        return;
    }
    const unsigned first = static_cast<BYTE>(position(kFirst));
    const unsigned last = static_cast<BYTE>(position(kLast));
    // After a restart m_current is 0 and is raised to the lower slider here; during a search it is
    // already at or above that.
    m_current = std::max(m_current, first);
    if (m_current > last) {
        // m_current stays past the end, so later ticks come here again and merely repeat the same
        // settings.
        finish();
        return;
    }
    EnableItem(*this, IDOK, false);
    EnableItem(*this, kDevices, false);
    EnableItem(*this, kStop, true);
    SetItemText(*this, kProgress, ProgressText(m_progressFormat, m_current));
    probe(static_cast<BYTE>(m_current));
    ++m_current;
}

// Lists the projector at one address. One that cannot be opened, or opens but gives no info
// record, is left out. The projector is held just for the probe and released, as only its address,
// firmware and serial number are needed later.
void CDialogOpen::probe(BYTE address) {
    IProjector* projector = m_control != nullptr ? m_control->Open(address, m_port) : nullptr;
    if (projector == nullptr) {
        return;
    }
    if (IInfo* info = projector->GetInfo(TRUE)) {
        const WORD firmware = static_cast<WORD>(info->GetFirmwareVersion());
        std::array<WCHAR, kSerialCapacity> serial{};
        info->GetSerialNumber(serial.data(), kSerialCapacity);
        serial.back() = 0;
        const std::u16string text = DeviceEntryText(serial.data(), address, firmware);
        const LRESULT entry =
            SendDlgItemMessage(kDevices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Address and firmware are packed into the item data for choose() to unpack; the serial
        // number does not fit there and goes into m_serials.
        SendDlgItemMessage(kDevices, CB_SETITEMDATA, static_cast<WPARAM>(entry),
                           static_cast<LPARAM>(DeviceEntryValue(address, firmware)));
        // Each find becomes the selection, so the last one is selected when the search ends.
        SendDlgItemMessage(kDevices, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        m_serials.emplace_back(serial.data());
        info->Release();
    }
    projector->Release();
}

void CDialogOpen::finish() {
    SetItemText(*this, kProgress, u"");
    // OK and the list are enabled only if something was found; otherwise both stay disabled.
    if (!m_serials.empty()) {
        EnableItem(*this, IDOK, true);
        EnableItem(*this, kDevices, true);
    }
    EnableItem(*this, kStop, false);
}

LRESULT CDialogOpen::OnHScroll(WORD code, WORD thumb, HWND scrollBar) {
    const int id = GetDlgCtrlID(scrollBar);
    if (id != kFirst && id != kLast) {
        return CDialog::OnHScroll(code, thumb, scrollBar);
    }
    const int group = id == kFirst ? kFirstGroup : kLastGroup;
    const std::u16string& label = id == kFirst ? m_firstLabel : m_lastLabel;
    // The end of a slider movement discards all results and resets m_current, so the next tick
    // begins a new search.
    if (code == TB_ENDTRACK) {
        m_scanning = true;
        SendDlgItemMessage(kDevices, CB_RESETCONTENT, 0, 0);
        m_serials.clear();
        EnableItem(*this, IDOK, false);
        EnableItem(*this, kDevices, false);
        m_current = 0;
        // Each slider limits the other, so the range cannot be reversed: with the lower one at 3,
        // the upper one cannot go below 3.
        if (id == kFirst) {
            SendDlgItemMessage(kLast, TBM_SETRANGEMIN, TRUE, position(kFirst));
        } else {
            SendDlgItemMessage(kFirst, TBM_SETRANGEMAX, TRUE, position(kLast));
        }
    } else if (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) {
        // The search pauses while the thumb is dragged and resumes at TB_ENDTRACK. The thumb
        // argument holds a position only for these two codes, so the branch below asks the control
        // instead.
        m_scanning = false;
        SetItemText(*this, group, PositionCaption(label, thumb));
    } else {
        SetItemText(*this, group, PositionCaption(label, position(id)));
    }
    return 0;
}

LRESULT CDialogOpen::OnCommand(WORD id, WORD code, HWND control) {
    if (id == kStop && code == BN_CLICKED) {
        // Stopping moves m_current past the upper slider, for example to 7 when that stands at 6,
        // and the next tick then finishes the search. Projectors found so far stay in the list.
        m_current = static_cast<unsigned>(position(kLast)) + 1;
        return 0;
    }
    if (id == IDOK) {
        choose();
        return 0;
    }
    if (id == IDCANCEL) {
        end(0);
        return 0;
    }
    return CDialog::OnCommand(id, code, control);
}

// Writes the picked entries to the caller's records and closes with the number written. Without
// room for a record, or without a valid selection, the dialog stays open.
void CDialogOpen::choose() {
    if (m_records == nullptr || m_capacity == 0) {
        return;
    }
    const auto write = [this](DWORD record, std::size_t entry) {
        const DWORD value =
            static_cast<DWORD>(SendDlgItemMessage(kDevices, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0));
        WriteDeviceRecord(m_records[record], EntryAddress(value), EntryFirmware(value), m_serials[entry]);
    };
    if (IsDlgButtonChecked(kAddAll) == BST_CHECKED) {
        // Limited by the caller's capacity: with five found and room for three, the first three
        // are written.
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(m_serials.size(), m_capacity));
        for (DWORD i = 0; i < count; ++i) {
            write(i, i);
        }
        end(count);
        return;
    }
    const LRESULT selected = SendDlgItemMessage(kDevices, CB_GETCURSEL, 0, 0);
    // With nothing selected CB_GETCURSEL gives -1, which the first test catches before the cast to
    // an unsigned size.
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_serials.size()) {
        return;
    }
    write(0, static_cast<std::size_t>(selected));
    end(1);
}

// OK and Cancel both close through here, so the timer is stopped before the dialog goes away.
void CDialogOpen::end(INT_PTR result) {
    KillTimer(GetHwnd(), kTimerId);
    EndDialog(result);
}

} // namespace Quorix::Device::Projector
