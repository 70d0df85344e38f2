// One lusko-sim run: the simulated host (instrument "0:Lusko:161"), the simulated scanner behind the
// API, and the scanner program itself (CLuskoApp) on this (the user-interface) thread, logged on by
// command line (or through its logon dialog). The script's lines are the dialog driver's steps in
// the program's dialogs, plus the scanner's and host's verbs; each step waits (bounded) until the
// scanner and the form's queue are idle and the host has every frame, and prints what happened as
// JSON Lines, with what the step changed in the dialogs (their whole states with --full). Lines left when the
// program has ended run without a dialog (settings, host lines).
#pragma once

#include "platform/vxelements/ApiManager.h"
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/driver/DialogStateJson.h"
#include "scanner/lusko/LuskoApp.h"
#include "sim/lusko/LuskoSimOptions.h"
#include "sim/orvalishost/HostScript.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "sim/vxscanner/VXScanner.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tvx::sim {

class LuskoSession {
public:
    explicit LuskoSession(const LuskoSimOptions& options);
    ~LuskoSession();
    LuskoSession(const LuskoSession&) = delete;
    LuskoSession& operator=(const LuskoSession&) = delete;

    // Runs the program with the script's steps and prints the end; the exit status: 0 every step
    // held, 1 a step failed, 2 a bad script line.
    int Run(std::istream& script);

private:
    // The next step line, or nothing at the end (or after a failure).
    std::optional<std::string> nextLine();
    // A verb of the scanner, the host or the run; "" when it held, else why not.
    std::string verb(const std::string& name, const std::vector<std::string>& words);
    bool step(const std::string& name, std::istringstream& in, bool& badLine);
    bool hostStep(const std::string& line, bool& badLine);
    // Handles the thread's waiting messages as the program's own loops would (keyboard input through
    // the dialogs); at a quit message it stops and posts the quit again, since the dialogs' loops
    // must see it to end: false then. Taking either from under them left the program waiting.
    bool pumpWaiting();
    enum class Wait { done, quit, timedOut };
    // Runs the thread's messages until done, a quit, or the bound (failures only) runs out.
    Wait pumpUntil(const std::function<bool()>& done);
    void failed(const std::string& why);
    void printSettings();
    void printDialogs(const std::vector<DialogState>& states);
    // After a step: what it changed in the dialogs, or with --full their whole states.
    void printStep(const DialogDriver::Report& report);
    OVLusko* instrument() const { return m_app ? m_app->m_pInstrument : nullptr; }
    // Waits until the scanner and the form's queue are idle, running the thread's messages.
    bool settle();
    // Makes sure the host has every frame sent so far.
    bool sync();
    void print();
    std::string threadName(std::thread::id thread);
    std::optional<std::string> frameLine(const HostFrame& frame, std::int64_t t) const;

    const LuskoSimOptions m_options;
    OrvalisHost m_host;
    VXScanner m_scanner;
    VXelementsApi::ScopedApiBackend m_backend;
    std::unique_ptr<CLuskoApp> m_app;
    HostScript m_runner;
    std::istream* m_script = nullptr;
    DialogDriver* m_driver = nullptr;
    std::vector<DialogState> m_shown; // the dialogs as the last step left them
    int m_lineNumber = 0;
    int m_failedStep = 0; // the line of the first failed step
    bool m_badLine = false;
    bool m_mainShown = false; // the main dialog has shown
    std::size_t m_boxesPrinted = 0;
    std::size_t m_callsPrinted = 0;
    std::size_t m_savedPrinted = 0;
    std::mutex m_debugMutex;
    std::vector<std::string> m_debug;
    std::map<std::thread::id, std::string> m_threadNames;
    std::thread::id m_uiThread;
};

} // namespace tvx::sim
