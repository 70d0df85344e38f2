// Feskar's host instrument: logon with the connection dialog, the host's measurement-plan commands
// and projection packets turned into operations of the LPT Operator client and the main dialog,
// the projector's position reported to the host, and the settings archive "OV_LPT_Settings.bin".
#pragma once

#include "platform/hostlink/OVInstBase.h"
#include "projector_apps/common/IPAddressField.h"

class OVLPTProjector : public OVInstBase {
    DECLARE_SERIAL(OVLPTProjector)

public:
    OVLPTProjector();
    ~OVLPTProjector() override;
    OVLPTProjector(const OVLPTProjector&) = delete;
    OVLPTProjector& operator=(const OVLPTProjector&) = delete;

    // The base record, BYTE 1, the address record, the Operator client's record, then
    // m_operatorComputer (read from version 1 on; older archives keep the current name).
    void Serialize(CArchive& ar) override;
    int PopLogonDialog() override;
    // Always 1; a command that matches no keyword is ignored.
    int OpCheck(CString& command) override;
    int OnOVIPProjector(OVIPProjector& packet) override;
    int OnOVIPProjectorCAL(OVIPProjectorCAL& packet) override;
    // Nonzero for an element list only.
    int OnNonStandardPacket(CObject& packet) override;
    int OnOVIPSignOn(OVIPSignOn& packet) override;
    int Logon() override;

    // Reports the projector tool's transform as a one-element network element list; false when the
    // tool has no valid transform or the send raised.
    bool SendProjectorTransform();

    IPAddressField* m_pIPAddress;
    CString m_operatorComputer;

private:
    void setPartName(const CString& parameter);
    void setTarget(int target);
};
