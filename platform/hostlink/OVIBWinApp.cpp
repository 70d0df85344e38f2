/*
 * Runs an instrument's start-up in its fixed order and turns a failed logon into exit code 1.
 */
#include "platform/hostlink/OVIBWinApp.h"

BOOL OVIBWinApp::StartInstrument(OVInstBase& instrument) {
    // Set before the logon, so ExitInstance saves the settings even when the logon fails.
    m_pInstrument = &instrument;
    instrument.DoInitInstanceStuff(true);
    instrument.ParseCommandLine(m_argc, m_argv);
    if (instrument.Logon() == 0) {
        m_exitCode = 1;
        return FALSE;
    }
    return TRUE;
}

int OVIBWinApp::ExitInstance() {
    if (m_pInstrument != nullptr) {
        m_pInstrument->SaveSettings();
    }
    CWinApp::ExitInstance();
    return m_exitCode;
}
