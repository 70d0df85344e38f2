/*
 * Passes each request on to one form, which the first ConnectToHdw makes and a disconnect keeps
 * for the next connect. Until then requests do nothing: StartScanSession gives false,
 * DisconnectFromHdw true.
 */
#include "scanner/bridge/CreaformInteractor.h"

#include "scanner/bridge/VXelementsEventsForm.h"

CreaformInteractor::CreaformInteractor() = default;

CreaformInteractor::~CreaformInteractor() {
    if (m_form) {
        m_form->Dispose();
    }
}

bool CreaformInteractor::ConnectToHdw() {
    if (!m_form) {
        m_form = std::make_unique<VXelementsEventsForm>();
    }
    m_form->Activate();
    return m_form->ConnectToVXelements();
}

void CreaformInteractor::SetProbeNameAndOffset() {
    if (m_form) {
        m_form->SetProbeNameAndOffset();
    }
}

bool CreaformInteractor::StartScanSession() {
    return m_form ? m_form->ShowScanWindow() : false;
}

bool CreaformInteractor::DisconnectFromHdw() {
    if (m_form) {
        m_form->DetachFromVXelementsEvents(true);
    }
    return true;
}
