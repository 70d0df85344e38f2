// The access dialog: the user picks an Ethernet adapter and one of its gateways and types the
// gateway's user password; "Open" is enabled only while the typed text equals the password the
// gateway gave, and hands out the chosen adapter id and gateway address. The adapter list is
// enumerated again when the system reports changed device nodes or an arrived device.
#pragma once

#include "gateway/IEthernetControl.h"
#include "geometry/system/user/CDialog.h"
#include "geometry/system/user/dialog/CComboBox.h"
#include "platform/quorix/QuorixControl.h"

#include <functional>
#include <span>

namespace Quorix::Gateway::Ethernet {

class CDialogAccess : public System::User::CDialog {
public:
    static constexpr DWORD kMaxRecords = 10;
    static constexpr std::size_t kPasswordSize = 32;

    CDialogAccess(IControl* framework, IEthernetControl* control);
    // Releases what is still open; the password store is wiped.
    ~CDialogAccess() override;
    CDialogAccess(const CDialogAccess&) = delete;
    CDialogAccess& operator=(const CDialogAccess&) = delete;

    // The dialog's end code: 1 after "Open", 0 after Cancel, -1 when it cannot be made.
    INT_PTR Run(HINSTANCE module, LANGID language, HWND parent);
    // What "Open" chose (64-bit: low word first).
    ULONGLONG ChosenAdapter() const { return m_chosenAdapter; }
    ULONGLONG ChosenGateway() const { return m_chosenGateway; }

    // Test hook: called with the password store right after each release of a gateway object.
    void OnGatewayReleased(std::function<void(std::span<const char>)> hook) {
        m_releasedHook = std::move(hook);
    }

    BOOL OnInitDialog(HWND focus) override;
    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    // Grants every query; re-enumerates on DBT_DEVNODES_CHANGED and DBT_DEVICEARRIVAL.
    BOOL OnDeviceChange(WPARAM event, LPARAM data) override;
    BOOL EndDialog(INT_PTR result) override;

    virtual void OnAdapterChosen();
    virtual void EnumerateAdapters();
    virtual void OnGatewayChosen();
    virtual void OnPasswordChanged();

private:
    void releaseGateway();
    void releaseAdapter();
    void open();

    IControl* m_framework;
    DWORD m_adapterType = kEthernetAdapter;
    Record m_adapters[kMaxRecords] = {};
    DWORD m_adapterCount = 0;
    IAdapter* m_adapter = nullptr;
    Record m_gateways[kMaxRecords] = {};
    DWORD m_gatewayCount = 0;
    IEthernetControl* m_control;
    IEthernet* m_gateway = nullptr;
    char m_password[kPasswordSize] = {};
    ULONGLONG m_chosenAdapter = 0;
    ULONGLONG m_chosenGateway = 0;
    System::User::Dialog::CComboBox m_adapterBox;
    System::User::Dialog::CComboBox m_gatewayBox;
    bool m_credentialsRead = false; // the current gateway object gave its user name and password
    std::function<void(std::span<const char>)> m_releasedHook;
};

} // namespace Quorix::Gateway::Ethernet
