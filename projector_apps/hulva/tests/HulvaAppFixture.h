// A HulvaApp without its main dialog, connected to the simulated component; drive C: is a
// temporary folder.
#pragma once

#include "platform/com/ComRuntime.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "sim/laserguide/LaserGuideServer.h"
#include "sim/laserguide/LaserGuideSim.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvx::testing {

namespace lg = tvx::sim::laserguide;

// Records the beam-steering runs (the first tool calibration's name and points) instead of
// showing the dialog, and answers them as told.
class SteeringApp : public HulvaApp {
public:
    INT_PTR RunBeamSteering(OVIPProjectorCAL& packet) override {
        std::string run = packet.tools[0]->name.str();
        for (const ProjectorToolCalPoint* point : packet.tools[0]->points) {
            run += " " + point->name.str() + "@" + std::to_string(point->flags);
        }
        runs.push_back(run);
        if (raise) {
            throw std::runtime_error("steering failed");
        }
        return answer;
    }
    std::vector<std::string> runs;
    INT_PTR answer = IDCANCEL;
    bool raise = false; // the run ends with an exception
};

class HulvaAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_root / "C" / "Orvalis Data");
        std::filesystem::create_directories(m_root / "C" / "Jobs");
        lg::LaserGuideSim::Instance().Reset();
        lg::RegisterInProcess();
        CoInitialize(nullptr);
        ASSERT_EQ(HulvaApp::CreateLaserGuide(), S_OK);
        ASSERT_EQ(g_pLaserGuide->SetIPAddress(1, "10.0.0.7"), 0);
        ASSERT_EQ(g_pLaserGuide->GoOnline(1), 0);
        lg::LaserGuideSim::Instance().TakeCalls();
        tvx::MessageSink::Instance().ClearRecords();
        g_crossShown = 0;
    }
    void TearDown() override {
        g_pLaserGuide.Release();
        EXPECT_EQ(lg::LaserGuideSim::Instance().ObjectReferences(), 0u);
        lg::RegisterInProcess(false);
        CoUninitialize();
    }
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(m_root / relative, std::ios::binary) << text;
    }
    std::string read(const std::string& relative) {
        std::ifstream in(m_root / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The component methods called since the last look, with their first text argument.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const lg::CallRecord& call : lg::LaserGuideSim::Instance().TakeCalls()) {
            out.push_back(call.method + " " + call.args);
        }
        return out;
    }

    const tvx::test::ScratchEnvironment m_environment;
    const std::filesystem::path m_root = m_environment.driveRoot();
    SteeringApp m_app;
};

} // namespace tvx::testing
