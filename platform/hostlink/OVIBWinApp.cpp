#include "platform/hostlink/OVIBWinApp.h"

BOOL OVIBWinApp::StartInstrument(OVInstBase& instrument) {
    m_pInstrument = &instrument;
    instrument.DoInitInstanceStuff(true);
    instrument.ParseCommandLine(m_argc, m_argv);
    return instrument.Logon() != 0 ? TRUE : FALSE;
}

int OVIBWinApp::ExitInstance() {
    if (m_pInstrument != nullptr) {
        m_pInstrument->SaveSettings();
    }
    return CWinApp::ExitInstance();
}
