// One lusko-sim run: the simulated host (instrument "0:Lusko:161"), the simulated scanner behind the
// API, and the instrument with the scanner bridge on this (the user-interface) thread, logged on by
// command line, with a names panel as the main window. Each script line runs, then waits (bounded)
// until the scanner and the form's queue are idle and the host has every frame, and prints what
// happened as JSON Lines.
#pragma once

#include "platform/mfc/CWinApp.h"
#include "platform/vxelements/ApiManager.h"
#include "scanner/bridge/CreaformInteractor.h"
#include "scanner/instrument/ILuskoApp.h"
#include "scanner/instrument/OVLusko.h"
#include "scanner/instrument/testing/NamesPanel.h"
#include "sim/lusko/LuskoSimOptions.h"
#include "sim/orvalishost/HostScript.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "sim/vxscanner/VXScanner.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tvx::sim {

class LuskoSimApp : public CWinApp, public ILuskoApp {
public:
    OVLusko* GetInstrument() override { return &instrument; }
    bool ConnectToHdw() override { return interactor.ConnectToHdw(); }

    OVLusko instrument;
    CreaformInteractor interactor;
};

class LuskoSession {
public:
    explicit LuskoSession(const LuskoSimOptions& options);
    ~LuskoSession();
    LuskoSession(const LuskoSession&) = delete;
    LuskoSession& operator=(const LuskoSession&) = delete;

    // Logon, the main window, the probe display; false when the logon failed.
    bool Start();
    // One script line; false when the step failed (badLine: it was no step).
    bool Run(const std::string& line, bool& badLine);
    // Disconnects the scanner and prints the end.
    void Finish(bool ok, int failedStep);

private:
    bool step(const std::string& name, std::istringstream& in, bool& badLine);
    // Waits until the scanner and the form's queue are idle, running the thread's messages.
    bool settle();
    // Makes sure the host has every frame sent so far.
    bool sync();
    void pumpFor(long long ms);
    void print();
    std::string threadName(std::thread::id thread);
    std::optional<std::string> frameLine(const HostFrame& frame, std::int64_t t) const;

    const LuskoSimOptions m_options;
    OrvalisHost m_host;
    VXScanner m_scanner;
    VXelementsApi::ScopedApiBackend m_backend;
    LuskoSimApp m_app;
    lusko::NamesPanel m_panel;
    HostScript m_runner;
    std::size_t m_boxesPrinted = 0;
    std::size_t m_callsPrinted = 0;
    std::size_t m_savedPrinted = 0;
    std::mutex m_debugMutex;
    std::vector<std::string> m_debug;
    std::map<std::thread::id, std::string> m_threadNames;
    std::thread::id m_uiThread;
};

} // namespace tvx::sim
