/*
 * Lets the user choose an adapter and then one of its gateways, and opens the way out only when
 * the typed text matches the password read from that gateway. Control cascades downwards: listing
 * adapters ends in choosing one, which lists gateways and ends in choosing one, which reads the
 * credentials and ends in a fresh comparison. Each level drops the objects and lists below it
 * before it builds new ones. The current adapter, gateway and password store are shared by all
 * these steps, and the password store is wiped whenever the gateway is released or the dialog
 * ends.
 */
#include "gateway/dialogs/CDialogAccess.h"

#include "gateway/WipeSecret.h"
#include "gateway/dialogs/ControlIds.h"
#include "gateway/dialogs/Cursors.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/Dbt.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Quorix::Gateway::Ethernet {
namespace {

constexpr std::size_t kNameLength = 256;

// A record's name, ended at its 256th character when the framework left it unterminated.
std::u16string nameOf(const Record& record) {
    const WCHAR* end = std::find(record.name, record.name + kNameLength, u'\0');
    return std::u16string(record.name, end);
}

// Expects a box that the caller has emptied and disabled. It enables the box only when there is
// something to choose, so an empty list stays greyed out with no selection.
void fill(System::User::Dialog::CComboBox& box, const Record* records, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        box.AddString(nameOf(records[i]).c_str());
    }
    if (box.GetCount() > 0) {
        box.SetCurSel(0);
        box.Enable(TRUE);
    }
}

ULONGLONG idOf(const Record& record) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 0x100000002.
    return ULONGLONG{record.high} << 32 | record.low;
}

} // namespace

CDialogAccess::CDialogAccess(IControl* framework, IEthernetControl* control)
    : m_framework(framework), m_control(control), m_adapterBox(*this, AccessIds::kAdapters),
      m_gatewayBox(*this, AccessIds::kGateways) {}

CDialogAccess::~CDialogAccess() {
    // The same order as in OnAdapterChosen: the gateway object was made from the adapter and goes
    // first.
    releaseGateway();
    releaseAdapter();
}

INT_PTR CDialogAccess::Run(HINSTANCE module, LANGID language, HWND parent) {
    return DoModal(module, kAccessTemplate, parent, language);
}

BOOL CDialogAccess::OnInitDialog(HWND focus) {
    CDialog::OnInitDialog(focus);
    EnumerateAdapters();
    EnableWindow(GetDlgItem(AccessIds::kOpen).GetHwnd(), FALSE);
    return TRUE;
}

void CDialogAccess::EnumerateAdapters() {
    ShowWaitCursor();
    m_adapterBox.ResetContent();
    m_adapterBox.Enable(FALSE);
    std::fill(std::begin(m_adapters), std::end(m_adapters), Record{});
    m_adapterCount = m_framework->EnumerateAdapters(m_adapterType, m_adapters, kMaxRecords);
    // The count indexes m_adapters later on, so it is held to the array's size: a reported 12
    // becomes 10.
    m_adapterCount = std::min(m_adapterCount, kMaxRecords);
    fill(m_adapterBox, m_adapters, m_adapterCount);
    ShowArrowCursor();
    // Selecting an item from code sends no CBN_SELCHANGE, so the next level is called directly. It
    // also runs for an empty list, which clears what belonged to the previous adapter.
    OnAdapterChosen();
}

void CDialogAccess::OnAdapterChosen() {
    ShowWaitCursor();
    m_gatewayBox.ResetContent();
    m_gatewayBox.Enable(FALSE);
    // The gateway object of the adapter goes first: it must not outlive its adapter.
    releaseGateway();
    releaseAdapter();
    m_gatewayCount = 0;
    const int selected = m_adapterBox.GetCurSel();
    // An empty box reports a negative selection. The sign is tested before the cast, which would
    // otherwise turn -1 into a huge index.
    if (selected >= 0 && static_cast<DWORD>(selected) < m_adapterCount) {
        const Record& record = m_adapters[selected];
        m_adapter = m_framework->OpenAdapter(m_adapterType, record.low, record.high);
    }
    if (m_adapter != nullptr) {
        std::fill(std::begin(m_gateways), std::end(m_gateways), Record{});
        m_gatewayCount = std::min(m_adapter->EnumerateGateways(m_gateways, kMaxRecords), kMaxRecords);
        fill(m_gatewayBox, m_gateways, m_gatewayCount);
    }
    ShowArrowCursor();
    OnGatewayChosen();
}

void CDialogAccess::OnGatewayChosen() {
    ShowWaitCursor();
    SetDlgItemText(AccessIds::kUser, u"");
    SetDlgItemText(AccessIds::kPassword, u"");
    EnableWindow(GetDlgItem(AccessIds::kPassword).GetHwnd(), FALSE);
    EnableWindow(GetDlgItem(AccessIds::kOpen).GetHwnd(), FALSE);
    // Wipes the old password and clears m_credentialsRead too, so the comparison below cannot
    // succeed on the previous gateway's data.
    releaseGateway();
    const int selected = m_gatewayBox.GetCurSel();
    if (m_adapter != nullptr && selected >= 0 && static_cast<DWORD>(selected) < m_gatewayCount) {
        const Record& record = m_gateways[selected];
        m_gateway = m_control->CreateEthernet(m_adapter, record.low, record.high);
    }
    char user[kPasswordSize] = {};
    if (m_gateway != nullptr && m_gateway->GetUserName(user, sizeof user) &&
        m_gateway->GetPassword(m_password, sizeof m_password)) {
        // The comparison in OnPasswordChanged needs a terminated string, even if the gateway
        // filled all 32 bytes.
        m_password[kPasswordSize - 1] = '\0';
        m_credentialsRead = true;
        SetDlgItemText(AccessIds::kUser, user);
        EnableWindow(GetDlgItem(AccessIds::kPassword).GetHwnd(), TRUE);
    } else {
        // A read that failed may already have put part of the password in the store.
        WipeSecret(m_password);
    }
    ShowArrowCursor();
    OnPasswordChanged();
}

void CDialogAccess::OnPasswordChanged() {
    char typed[kPasswordSize] = {};
    GetDlgItemText(AccessIds::kPassword, typed, sizeof typed);
    // m_credentialsRead is needed beside the comparison: a wiped store reads as an empty string
    // and would equal an empty edit.
    const bool equal = m_credentialsRead && m_gateway != nullptr && m_adapterBox.GetCurSel() >= 0 &&
                       m_gatewayBox.GetCurSel() >= 0 && std::strcmp(typed, m_password) == 0;
    // The typed copy is wiped on every call, whether or not it matched, so no attempt stays on the
    // stack.
    WipeSecret(typed);
    EnableWindow(GetDlgItem(AccessIds::kOpen).GetHwnd(), equal ? TRUE : FALSE);
}

LRESULT CDialogAccess::OnCommand(WORD id, WORD code, HWND control) {
    if (id == AccessIds::kAdapters && code == CBN_SELCHANGE) {
        OnAdapterChosen();
    } else if (id == AccessIds::kGateways && code == CBN_SELCHANGE) {
        OnGatewayChosen();
    } else if ((id == AccessIds::kUser || id == AccessIds::kPassword) && code == EN_UPDATE) {
        OnPasswordChanged();
    } else if (id == AccessIds::kOpen) {
        open();
    } else if (id == IDCANCEL) {
        EndDialog(0);
    }
    return CDialog::OnCommand(id, code, control);
}

void CDialogAccess::open() {
    const int adapter = m_adapterBox.GetCurSel();
    const int gateway = m_gatewayBox.GetCurSel();
    // OnCommand passes on each command with this id whatever its notification code, so the
    // button's state and both indexes are tested again before the records are used.
    if (!IsWindowEnabled(GetDlgItem(AccessIds::kOpen).GetHwnd()) || adapter < 0 ||
        static_cast<DWORD>(adapter) >= m_adapterCount || gateway < 0 ||
        static_cast<DWORD>(gateway) >= m_gatewayCount) {
        return;
    }
    // The ids are copied into members so that the caller can read them after Run has returned; a
    // cancelled dialog leaves them at 0.
    m_chosenAdapter = idOf(m_adapters[adapter]);
    m_chosenGateway = idOf(m_gateways[gateway]);
    EndDialog(1);
}

BOOL CDialogAccess::OnDeviceChange(WPARAM event, LPARAM) {
    if (event == DBT_DEVNODES_CHANGED || event == DBT_DEVICEARRIVAL) {
        // Starts the whole cascade again: the first adapter and gateway are selected and the typed
        // password is cleared, even if the earlier choice is still present.
        EnumerateAdapters();
    }
    return TRUE;
}

BOOL CDialogAccess::EndDialog(INT_PTR result) {
    // Both "Open" and Cancel end here, so the password does not wait for the destructor, which
    // releases the gateway and adapter objects.
    WipeSecret(m_password);
    m_credentialsRead = false;
    return CDialog::EndDialog(result);
}

void CDialogAccess::releaseGateway() {
    WipeSecret(m_password);
    m_credentialsRead = false;
    if (m_gateway != nullptr) {
        m_gateway->Release();
        m_gateway = nullptr;
        if (m_releasedHook) {
            // The hook runs after the wipe and after the release, so it sees the store as it is
            // left behind. It is not called when there was no gateway to release.
            m_releasedHook(std::span<const char>(m_password, kPasswordSize));
        }
    }
}

void CDialogAccess::releaseAdapter() {
    if (m_adapter != nullptr) {
        m_adapter->Release();
        m_adapter = nullptr;
    }
}

} // namespace Quorix::Gateway::Ethernet
