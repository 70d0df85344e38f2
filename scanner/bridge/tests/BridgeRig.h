// The scanner program's parts wired together for the bridge tests: a simulated host, a simulated
// scanner behind the API, the instrument logged on by command line with the bridge connected, and
// a names panel as the main window.
#pragma once

#include "platform/dotnet/Debug.h"
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"
#include "scanner/bridge/CreaformInteractor.h"
#include "scanner/bridge/VXelementsEventsForm.h"
#include "scanner/instrument/OVLusko.h"
#include "scanner/instrument/testing/LuskoTestApp.h"
#include "scanner/instrument/testing/NamesPanel.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "sim/vxscanner/VXScanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tvx::lusko::test {

inline constexpr sim::Millis kBound{60000}; // a bound for failures only

struct BridgeRig {
    explicit BridgeRig(sim::DispatchConfig dispatch = {}) : scanner(dispatch), backend(scanner) {
        app.instrument = &instrument;
        app.connect = [this] { return interactor.ConnectToHdw(); };
        instrument.m_commandLine.named = true;
        instrument.m_commandLine.host = "127.0.0.1";
        instrument.m_commandLine.port = host.Port();
        panel.collection = "Coll";
        panel.group = "Main";
        panel.target = "P1";
        panel.cloud = "MetraCloud";
        panel.stlPath = "c:\\Orvalis Data\\STL\\MetraMesh";
        MessageSink::Instance().ClearRecords();
        MessageSink::Instance().SetMessageBoxAnswers({});
        System::Diagnostics::Debug::SetListener([this](const std::string& line) {
            const std::lock_guard lock(debugMutex);
            debugLines.push_back(line);
        });
    }
    ~BridgeRig() {
        System::Diagnostics::Debug::SetListener({});
        app.m_pMainWnd = nullptr;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Logs on with the panel as the main window.
    bool logon() {
        const int result = instrument.Logon();
        app.m_pMainWnd = &panel;
        return result == 1;
    }

    // Dispatches the thread's messages until the scanner and the form's queue are idle.
    bool settle() {
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&msg);
            }
            VXelementsEventsForm* form = interactor.Form();
            if (scanner.WaitIdle(sim::Millis(0)) &&
                (form == nullptr || form->GetInvokeQueue()->Pending() == 0)) {
                return true;
            }
            WaitMessageFor(10);
        }
        return false;
    }

    // The packets of the class the host received once it has at least `count` of them.
    template <class T> std::vector<std::shared_ptr<T>> received(std::size_t count = 0) {
        host.WaitFor(
            [&](const std::vector<sim::HostFrame>& frames) {
                std::size_t n = 0;
                for (const sim::HostFrame& frame : frames) {
                    n += dynamic_cast<T*>(frame.packet.get()) != nullptr ? 1 : 0;
                }
                return n >= count;
            },
            kBound);
        std::vector<std::shared_ptr<T>> out;
        for (const sim::HostFrame& frame : host.Frames()) {
            if (auto packet = std::dynamic_pointer_cast<T>(frame.packet)) {
                out.push_back(packet);
            }
        }
        return out;
    }

    // Settles, then the classes the host received since the last call. A marker frame (a request id
    // of its own) makes sure the host has read everything sent before it.
    std::vector<std::string> nextClasses() {
        EXPECT_TRUE(settle());
        OVIPInterfaceReady marker;
        instrument.m_quickSock.SendPacket(marker, kMarker);
        ++m_markersSent;
        host.WaitFor(
            [&](const std::vector<sim::HostFrame>& frames) {
                std::size_t n = 0;
                for (const sim::HostFrame& frame : frames) {
                    n += frame.direction == sim::HostFrame::Direction::received && frame.requestId == kMarker;
                }
                return n >= m_markersSent;
            },
            kBound);
        std::vector<std::string> out;
        const std::vector<sim::HostFrame> frames = host.Frames();
        for (std::size_t i = m_seen; i < frames.size(); ++i) {
            if (frames[i].direction == sim::HostFrame::Direction::received &&
                frames[i].requestId != kMarker) {
                out.push_back(frames[i].className);
            }
        }
        m_seen = frames.size();
        return out;
    }

    std::vector<std::string> debug() {
        const std::lock_guard lock(debugMutex);
        return debugLines;
    }

    sim::OrvalisHost host{sim::HostConfig{}};
    sim::VXScanner scanner;
    VXelementsApi::ScopedApiBackend backend;
    LuskoTestApp app;
    OVLusko instrument;
    CreaformInteractor interactor;
    NamesPanel panel;
    std::mutex debugMutex;
    std::vector<std::string> debugLines;

private:
    static constexpr std::uint32_t kMarker = 0xFFFFFFFF;
    std::size_t m_seen = 0;
    std::size_t m_markersSent = 0;
};

inline std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const MessageBoxRecord& record : MessageSink::Instance().Records()) {
        texts.push_back(record.text);
    }
    return texts;
}

} // namespace tvx::lusko::test
