// The scanner bridge as the rest of the program holds it: connect, disconnect, start a scan
// session, refresh the probe display. It owns the one VXelementsEventsForm, made on connecting.
#pragma once

#include "platform/mfc/CObject.h"

#include <memory>

class VXelementsEventsForm;

class CreaformInteractor : public CObject {
public:
    CreaformInteractor();
    ~CreaformInteractor() override;

    // Creates and activates the form on the calling (user-interface) thread and connects.
    bool ConnectToHdw();
    void SetProbeNameAndOffset();
    bool StartScanSession();
    // Detaches as the program's own doing (no message on a later disconnection); always true.
    bool DisconnectFromHdw();

    VXelementsEventsForm* Form() const { return m_form.get(); }

private:
    std::unique_ptr<VXelementsEventsForm> m_form;
};
