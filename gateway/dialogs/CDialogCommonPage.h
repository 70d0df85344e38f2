// The Device page: MAC address, device name, operation mode, serial number, firmware, user name,
// password and temperature; "Reboot" and "Default" ask the configuration entry for those commands.
// Its apply sends command 100000 first, which lets the other pages write.
#pragma once

#include "gateway/dialogs/CGatewayPage.h"

namespace Quorix::Gateway::Ethernet {

class CDialogCommonPage : public CGatewayPage {
public:
    static constexpr DWORD kTextSize = 32;

    CDialogCommonPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, LANGID language);
    // The password's copy is wiped.
    ~CDialogCommonPage() override;

protected:
    void Fill() override;
    void Apply() override;

private:
    bool readValues();
    void applyValues();

    BYTE m_mode = 0;
    DWORD m_version = 0;
    char m_firmware[kTextSize] = {};
    BYTE m_mac[8] = {};
    char m_name[kTextSize] = {};
    char m_serial[kTextSize] = {};
    char m_user[kTextSize] = {};
    char m_password[kTextSize] = {};
    char m_temperature[kTextSize] = {};
};

} // namespace Quorix::Gateway::Ethernet
