/*
 * Shows the settings of both buses and writes back the baud rates, master states, number
 * parameters and termination, in that order. Filling keeps each value as the gateway gave it, and
 * apply compares the controls with these values, so that only differences are written. A table
 * describes the number parameters, and both directions loop over it instead of naming each one. A
 * refused write ends the apply. Accepted writes set only the changed flag and ask for no reboot.
 * Trigger, data length and interface settings are displayed but not read back from their controls.
 */
#include "gateway/dialogs/CDialogQuorixPage.h"

#include "gateway/GatewayLabels.h"
#include "gateway/dialogs/ApplyFlags.h"
#include "gateway/dialogs/ControlIds.h"
#include "geometry/system/user/dialog/CCheckBox.h"
#include "geometry/system/user/dialog/CComboBox.h"
#include "platform/win32/CommCtrl.h"

#include <cstdio>
#include <string>

namespace Quorix::Gateway::Ethernet {
namespace {

using System::User::Dialog::CCheckBox;
using System::User::Dialog::CComboBox;

// A number of each bus the page writes: its edits, its highest value and its parameter calls.
struct BusNumber {
    const int* ids; // first bus, second bus
    DWORD highest;
    // Both calls use DWORD for the value, so that byte-sized and DWORD-sized parameters fit in one
    // table.
    BOOL (*read)(IEthernet& gateway, DWORD bus, DWORD* value);
    BOOL (*write)(IEthernet& gateway, DWORD bus, DWORD value);
};

// Adapts a getter that fills a BYTE. The caller's value is assigned only on success, so after a
// failed read it keeps what it held.
template <BOOL (IEthernet::*Get)(DWORD, BYTE*)> BOOL readByte(IEthernet& gateway, DWORD bus, DWORD* value) {
    BYTE byte = 0;
    if (!(gateway.*Get)(bus, &byte)) {
        return FALSE;
    }
    *value = byte;
    return TRUE;
}

template <BOOL (IEthernet::*Set)(DWORD, BYTE)> BOOL writeByte(IEthernet& gateway, DWORD bus, DWORD value) {
    // The cast loses nothing for the table's byte entries, whose highest values are 127 and 255.
    // The timer goes up to 10000 and therefore has its own DWORD calls.
    return (gateway.*Set)(bus, static_cast<BYTE>(value));
}

// In the order of the page's writes.
const BusNumber kBusNumberTable[CDialogQuorixPage::kBusNumbers] = {
    {QuorixIds::kFirstAddress, 127, readByte<&IEthernet::GetBusFirstAddress>,
     writeByte<&IEthernet::SetBusFirstAddress>},
    {QuorixIds::kLastAddress, 127, readByte<&IEthernet::GetBusLastAddress>,
     writeByte<&IEthernet::SetBusLastAddress>},
    {QuorixIds::kTimer, 10000, [](IEthernet& g, DWORD bus, DWORD* v) { return g.GetBusTimer(bus, v); },
     [](IEthernet& g, DWORD bus, DWORD v) { return g.SetBusTimer(bus, v); }},
    {QuorixIds::kCycles, 255, readByte<&IEthernet::GetBusCycles>, writeByte<&IEthernet::SetBusCycles>},
};

// Built from the table above, which must stay defined before it so that it is initialised first.
const std::array<NumberField, 2 * CDialogQuorixPage::kBusNumbers> kBusFields = [] {
    std::array<NumberField, 2 * CDialogQuorixPage::kBusNumbers> fields{};
    for (std::size_t n = 0; n < CDialogQuorixPage::kBusNumbers; ++n) {
        for (std::size_t bus = 0; bus < 2; ++bus) {
            // The two buses of one parameter lie side by side: the timer, n = 2, of the second bus
            // is at 2 * 2 + 1 = 5. Apply uses the same formula.
            fields[2 * n + bus] = {kBusNumberTable[n].ids[bus], 0, kBusNumberTable[n].highest};
        }
    }
    return fields;
}();

template <std::size_t N> void addLabels(CComboBox box, const std::array<std::string_view, N>& labels) {
    for (const std::string_view label : labels) {
        // A string_view need not end in a null character, so a std::string copy supplies one for
        // AddString.
        box.AddString(std::string(label).c_str());
    }
}

UINT checkOf(DWORD value) {
    return value != 0 ? BST_CHECKED : BST_UNCHECKED;
}

} // namespace

CDialogQuorixPage::CDialogQuorixPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language)
    : CGatewayPage(gateway, flags, module, kQuorixTemplate, language) {}

std::span<const NumberField> CDialogQuorixPage::Fields() const {
    return kBusFields;
}

void CDialogQuorixPage::fillBaudRates() {
    BYTE entries = 0;
    // Without the table's size both lists stay empty, and applyBaudRates then finds no selection
    // and writes no code.
    if (!m_gateway->GetBaudTableSize(&entries)) {
        return;
    }
    for (DWORD bus = 0; bus < 2; ++bus) {
        m_gateway->GetBusBaudCode(bus, &m_baudCodes[bus]);
    }
    CComboBox boxes[2] = {CComboBox(*this, QuorixIds::kBaud[0]), CComboBox(*this, QuorixIds::kBaud[1])};
    for (DWORD entry = 0; entry < entries; ++entry) {
        DWORD rate = 0;
        BYTE code = 0;
        DWORD usable[2] = {};
        // An entry that cannot be read is left out, and the rest of the table is still listed.
        if (!m_gateway->GetBaudTableEntry(entry, &rate, &code, &usable[0], &usable[1])) {
            continue;
        }
        // A 32-bit number has at most ten digits, so 16 characters leave room for the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(rate));
        for (std::size_t bus = 0; bus < 2; ++bus) {
            if (usable[bus] != 0) {
                // The code is attached at the index AddString returns, so it stays with its text
                // wherever the item was placed. The two lists can differ, because each entry says
                // which bus can use it.
                boxes[bus].SetItemData(boxes[bus].AddString(text), code);
            }
        }
    }
    for (std::size_t bus = 0; bus < 2; ++bus) {
        // The first item is the fallback when no item carries the bus's current code; an empty
        // list gets no selection.
        int selected = 0;
        for (int item = 0; item < boxes[bus].GetCount(); ++item) {
            // The search compares codes, not texts, because the code is what the gateway reports
            // and what applyBaudRates writes.
            if (boxes[bus].GetItemData(item) == m_baudCodes[bus]) {
                selected = item;
                break;
            }
        }
        boxes[bus].SetCurSel(boxes[bus].GetCount() > 0 ? selected : -1);
    }
}

void CDialogQuorixPage::fillShownOnly() {
    addLabels(CComboBox(*this, QuorixIds::kTriggerMode), kTriggerModeLabels);
    addLabels(CComboBox(*this, QuorixIds::kTriggerSource), kTriggerSourceLabels);
    BYTE mode = 0;
    BYTE falling = 0;
    BYTE source = 0;
    // The variables start at zero, so each control below still gets a defined value if the read
    // fails.
    m_gateway->GetTrigger(&mode, &falling, &source);
    // A value beyond the labels clears the selection instead of naming a wrong one.
    CComboBox(*this, QuorixIds::kTriggerMode).SetCurSel(mode < kTriggerModeLabels.size() ? mode : -1);
    CComboBox(*this, QuorixIds::kTriggerSource).SetCurSel(source < kTriggerSourceLabels.size() ? source : -1);
    CCheckBox(*this, QuorixIds::kFalling).SetCheck(checkOf(falling));
    for (DWORD bus = 0; bus < 2; ++bus) {
        DWORD length = 0;
        m_gateway->GetBusDataLength(bus, &length);
        SetDlgItemInt(QuorixIds::kDataLength[bus], length, FALSE);
    }
    BYTE rs485 = 0;
    BYTE active = 0;
    m_gateway->GetBusInterface(&rs485, &active);
    CCheckBox(*this, QuorixIds::kRs485).SetCheck(checkOf(rs485));
    CCheckBox(*this, QuorixIds::kInterfaceActive).SetCheck(checkOf(active));
}

void CDialogQuorixPage::Fill() {
    // A failed read keeps the value the page starts with and the page goes on.
    fillBaudRates();
    for (DWORD bus = 0; bus < 2; ++bus) {
        m_gateway->GetBusMaster(bus, &m_masters[bus]);
    }
    for (std::size_t n = 0; n < kBusNumbers; ++n) {
        for (DWORD bus = 0; bus < 2; ++bus) {
            // The result is not checked: after a failure the stored number keeps its initial
            // value, which is both shown and used for comparison in Apply.
            kBusNumberTable[n].read(*m_gateway, bus, &m_numbers[n][bus]);
        }
    }
    m_gateway->GetTermination(&m_termination);
    for (DWORD bus = 0; bus < 2; ++bus) {
        CCheckBox(*this, QuorixIds::kMaster[bus]).SetCheck(checkOf(m_masters[bus]));
        for (std::size_t n = 0; n < kBusNumbers; ++n) {
            SetDlgItemInt(kBusNumberTable[n].ids[bus], m_numbers[n][bus], FALSE);
        }
    }
    CCheckBox(*this, QuorixIds::kTermination).SetCheck(checkOf(static_cast<DWORD>(m_termination)));
    fillShownOnly();
}

bool CDialogQuorixPage::applyBaudRates() {
    for (DWORD bus = 0; bus < 2; ++bus) {
        CComboBox box(*this, QuorixIds::kBaud[bus]);
        const int selected = box.GetCurSel();
        if (selected < 0) {
            continue; // no list (the table could not be read): no code to write
        }
        const auto code = static_cast<BYTE>(box.GetItemData(selected));
        // The stored code is the one the bus reported, so choosing the same rate again causes no
        // write.
        if (code != m_baudCodes[bus]) {
            if (!m_gateway->SetBusBaudCode(bus, code)) {
                return false;
            }
            *m_flags |= ApplyFlags::kChanged;
        }
    }
    return true;
}

void CDialogQuorixPage::Apply() {
    if (!MayWrite() || !applyBaudRates()) {
        return;
    }
    for (DWORD bus = 0; bus < 2; ++bus) {
        const BYTE master = CCheckBox(*this, QuorixIds::kMaster[bus]).GetCheck() == BST_CHECKED ? 1 : 0;
        // Both sides are reduced to 0 or 1. A stored state of, say, 5 was shown as checked and
        // must count as equal to a checked box.
        if (master != (m_masters[bus] != 0 ? 1 : 0)) {
            if (!m_gateway->SetBusMaster(bus, master)) {
                return;
            }
            *m_flags |= ApplyFlags::kChanged;
        }
    }
    for (std::size_t n = 0; n < kBusNumbers; ++n) {
        for (DWORD bus = 0; bus < 2; ++bus) {
            // Takes the number from the same slot that kBusFields filled for this parameter and
            // bus. No number, or an unchanged one, moves on to the next.
            const std::optional<DWORD> value = ClampedNumber(kBusFields[2 * n + bus]);
            if (!value || *value == m_numbers[n][bus]) {
                continue;
            }
            if (!kBusNumberTable[n].write(*m_gateway, bus, *value)) {
                // Returning here also skips the termination; the values accepted so far stay
                // written and flagged.
                return;
            }
            *m_flags |= ApplyFlags::kChanged;
        }
    }
    const BOOL termination =
        CCheckBox(*this, QuorixIds::kTermination).GetCheck() == BST_CHECKED ? TRUE : FALSE;
    // As with the master state, any nonzero stored value counts as on. This is the last write, so
    // a refusal only leaves the flag unset.
    if (termination != (m_termination != FALSE ? TRUE : FALSE) && m_gateway->SetTermination(termination)) {
        *m_flags |= ApplyFlags::kChanged;
    }
}

} // namespace Quorix::Gateway::Ethernet
