/*
 * Drives the simulated component through its COM interface and checks result codes, written files
 * and the call log. SetUp puts a known scene into the shared LaserGuideSim instance, registers the
 * class in this process and creates the object; TearDown undoes this in reverse and checks that no
 * reference is left. The tests steer the simulator directly through that instance, while they make
 * their calls through m_guide. Pattern and target files go into a scratch folder that the
 * component sees as drive C.
 */
#include "sim/laserguide/LaserGuideSim.h"
#include "platform/com/ComRuntime.h"
#include "projector_apps/hulva/LaserGuide.h"
#include "sim/laserguide/LaserGuideServer.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace tvx::sim::laserguide;

class LaserGuideSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_root / "C" / "Jobs");
        // The instance is shared by all tests in the process, so each starts by resetting it.
        LaserGuideSim::Instance().Reset();
        Scene scene;
        scene.address = "10.0.0.7";
        // T4 lies at Z 5, so the four targets are not in one plane.
        scene.targets = {
            {"T1", {-20, -20, 0}}, {"T2", {20, -20, 0}}, {"T3", {20, 20, 0}}, {"T4", {-20, 20, 5}}};
        LaserGuideSim::Instance().SetScene(scene);
        CoInitialize(nullptr);
        // Has to come before CoCreateInstance, which finds the class through this registration.
        RegisterInProcess();
        void* object = nullptr;
        ASSERT_EQ(CoCreateInstance(GuidFromText(kClassText), nullptr, CLSCTX_ALL, IID_IUnknown, &object),
                  S_OK);
        auto* unknown = static_cast<IUnknown*>(object);
        ASSERT_EQ(m_guide.QueryFrom(unknown), S_OK);
        // m_guide holds a reference of its own by now, so the one from CoCreateInstance is given
        // back. Keeping it would fail the count in TearDown.
        unknown->Release();
    }
    void TearDown() override {
        // Released before the count is read and before COM is shut down.
        m_guide.Release();
        EXPECT_EQ(LaserGuideSim::Instance().ObjectReferences(), 0u);
        RegisterInProcess(false);
        CoUninitialize();
    }
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(m_root / relative, std::ios::binary) << text;
    }
    // Sets the address of the scene from SetUp, then goes online; the calls that need a connection
    // come after it.
    void connect() {
        ASSERT_EQ(m_guide->SetIPAddress(1, "10.0.0.7"), 0);
        ASSERT_EQ(m_guide->GoOnline(1), 0);
    }
    // A target file whose beams are the scene's own.
    void alignedTargets() {
        std::string text;
        const Scene& scene = LaserGuideSim::Instance().GetScene();
        int n = 0;
        for (const SceneTarget& t : scene.targets) {
            const Beam beam = scene.BeamOf(t.position);
            char line[160];
            // %f keeps six decimals, so a written beam is off by at most half a millionth of a
            // degree and the errors still print as 0.0000.
            std::snprintf(line, sizeof line, "%d %f %f %f %f %f\r\n", ++n, beam.x, beam.y, t.position[0],
                          t.position[1], t.position[2]);
            text += line;
        }
        // This closing row numbered 0 is not counted as a target: the figure of merit expects 4.
        text += "0 0.0 0.0 0.0 0.0 0.0\r\n";
        write("C/Jobs/wing.txt", text);
    }

    const tvx::test::ScratchEnvironment m_environment;
    // Initialised from m_environment, so it must stay declared after it.
    const std::filesystem::path m_root = m_environment.driveRoot();
    ILaserGuidePtr m_guide;
};

TEST_F(LaserGuideSimTest, AddressAndOnline) {
    const struct {
        const char* address;
        LONG set;
        LONG online;
    } cases[] = {{"10.0.0.7", 0, 0},  {"10.0.0.8", 0, 5},  {"10.0.0", 3, 3}, {"10.0.0.256", 3, 3},
                 {"010.0.0.7", 3, 3}, {"10.0.0.7 ", 3, 3}, {"", 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Starts each case afresh, so an address accepted earlier cannot carry over into a refused
        // one.
        LaserGuideSim::Instance().Reset();
        Scene scene;
        scene.address = "10.0.0.7";
        LaserGuideSim::Instance().SetScene(scene);
        EXPECT_EQ(m_guide->SetIPAddress(1, c.address), c.set);
        EXPECT_EQ(m_guide->GoOnline(1), c.online);
    }
    EXPECT_EQ(m_guide->GoOnline(2), 2);
    EXPECT_EQ(m_guide->GetResultText(5).Utf8(), "Projector not found");
}

// The range is refused with 6 until the projector is online. 51 is one above the maximum and gives
// 10, an unknown command gives 14 even with a valid 20, and 50 itself is accepted and becomes the
// current focus.
TEST_F(LaserGuideSimTest, FocusRangeAndCommand) {
    FocusRange range;
    EXPECT_EQ(m_guide->GetFocusRange(1, 0, range), 6);
    connect();
    ASSERT_EQ(m_guide->GetFocusRange(1, 0, range), 0);
    EXPECT_EQ(range.minimum, 5);
    EXPECT_EQ(range.maximum, 50);
    EXPECT_EQ(range.current, 15);
    EXPECT_EQ(m_guide->SendFocusCommand(1, 0, "GOTO", 51), 10);
    EXPECT_EQ(m_guide->SendFocusCommand(1, 0, "MOVE", 20), 14);
    EXPECT_EQ(m_guide->SendFocusCommand(1, 0, "GOTO", 50), 0);
    ASSERT_EQ(m_guide->GetFocusRange(1, 0, range), 0);
    EXPECT_EQ(range.current, 50);
}

TEST_F(LaserGuideSimTest, AlignmentWritesTransformsAndProjectionChecksTheField) {
    connect();
    write("C/Jobs/part.txt", "PENUP\r\nGOTO  0.0  0.0  0.0\r\nPENDOWN\r\nGOTO  500.0  0.0  0.0\r\n");
    EXPECT_EQ(m_guide->ProjectFile(1, "C:\\Jobs\\part.txt", 0, 1.0, 0, 0, 0), 0); // not registered: no field
    write("C/Jobs/bad.txt", "PENUP\r\nGOTO 1 2\r\n");
    EXPECT_EQ(m_guide->ProjectFile(1, "C:\\Jobs\\bad.txt", 0, 1.0, 0, 0, 0), 8);
    EXPECT_EQ(m_guide->GetResultText(8).Utf8(), "Bad pattern file line 2");
    alignedTargets();
    ASSERT_EQ(m_guide->RunAutoAlign(1, "C:\\Jobs\\wing.txt", "", 1, 0), 0);
    std::ifstream in(m_root / "C/ProgramData/AGS/LaserGuideSDK/TARGETS/wing.transforms2.sdk.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The default pose as text: three rows of the identity rotation, then the translation, with
    // nine decimals and CR LF. The file takes its name from wing.txt.
    EXPECT_EQ(text.str(), "SIM transforms v2\r\n1.000000000 0.000000000 0.000000000\r\n"
                          "0.000000000 1.000000000 0.000000000\r\n0.000000000 0.000000000 1.000000000\r\n"
                          "0.000000000 0.000000000 100.000000000\r\nend\r\n");
    _bstr_t merit;
    EXPECT_EQ(m_guide->GetFigureOfMerit(1, merit), 0);
    EXPECT_EQ(merit.Utf8(), "Targets: 4\nRMS: 0.0000\nMax: 0.0000\n");
    // The same file was accepted before alignment. Now X = 500 lies at atan2(500, 100), about 78.7
    // degrees, outside the field.
    EXPECT_EQ(m_guide->ProjectFile(1, "C:\\Jobs\\part.txt", 0, 1.0, 0, 0, 0), 12);
    double x = 0, y = 0, third = 1;
    const Beam beam = LaserGuideSim::Instance().GetScene().BeamOf({20, 20, 0});
    // The scan starts 1 degree off on both axes, about 1.41 from T3 and within the search radius
    // of 3, and returns T3's own beam.
    EXPECT_EQ(m_guide->ScanTarget(1, beam.x + 1, beam.y - 1, 0.0, 0, 30, &x, &y, &third), 0);
    EXPECT_EQ(x, beam.x);
    EXPECT_EQ(y, beam.y);
    // From the centre each target is more than 10 degrees away on both axes, so the scan finds
    // none.
    EXPECT_EQ(m_guide->ScanTarget(1, 0, 0, 0.0, 0, 30, &x, &y, &third), 7);
}

TEST_F(LaserGuideSimTest, AlignmentRefusals) {
    connect();
    write("C/Jobs/three.txt", "1 0 0 0 0 0\r\n2 0 0 0 0 0\r\n3 0 0 0 0 0\r\n");
    // These beams do match the scene, as the origin is seen at (0, 0); three targets are simply
    // too few.
    EXPECT_EQ(m_guide->RunAutoAlign(1, "C:\\Jobs\\three.txt", "", 1, 0), 13);
    write("C/Jobs/off.txt", "1 1 1 0 0 0\r\n2 1 1 0 0 0\r\n3 1 1 0 0 0\r\n4 1 1 0 0 0\r\n");
    // Enough targets, but the file claims 1 degree where the scene has 0, far above the tolerance
    // of 0.05.
    EXPECT_EQ(m_guide->RunAutoAlign(1, "C:\\Jobs\\off.txt", "", 1, 0), 13);
    EXPECT_EQ(m_guide->RunAutoAlign(1, "C:\\Jobs\\none.txt", "", 1, 0), 9);
    _bstr_t merit;
    // No alignment succeeded, so there is no figure of merit to return.
    EXPECT_EQ(m_guide->GetFigureOfMerit(1, merit), 11);
}

TEST_F(LaserGuideSimTest, FaultsAndDeadComponentAreLogged) {
    // The last member makes the fault one-shot: the first GoOnline gives 7 and the next works
    // normally.
    LaserGuideSim::Instance().SetFault("GoOnline", Fault{7, S_OK, true});
    ASSERT_EQ(m_guide->SetIPAddress(1, "10.0.0.7"), 0);
    EXPECT_EQ(m_guide->GoOnline(1), 7);
    EXPECT_EQ(m_guide->GoOnline(1), 0);
    // Without that flag the fault stays, so both passes of the loop must throw. It sets an HRESULT
    // and no result, so the failure arrives as a COM error.
    LaserGuideSim::Instance().SetFault("StopProjection", Fault{std::nullopt, E_FAIL, false});
    for (int i = 0; i < 2; ++i) {
        try {
            m_guide->StopProjection(1);
            ADD_FAILURE() << "no COM error";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_FAIL);
        }
    }
    LaserGuideSim::Instance().SetDead(true);
    EXPECT_THROW(m_guide->GetDllVersion(), _com_error);
    const std::vector<CallRecord> calls = LaserGuideSim::Instance().Calls();
    // One address, two GoOnline, two StopProjection and one GetDllVersion make six: failed calls
    // are logged as well, even those to a dead component.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].method, "SetIPAddress");
    EXPECT_EQ(calls[0].args, "[1,\"10.0.0.7\"]");
    EXPECT_EQ(calls[1].result, 7);
    EXPECT_EQ(calls[3].hresult, E_FAIL);
    EXPECT_FALSE(calls[3].result.has_value());
    EXPECT_EQ(calls[5].method, "GetDllVersion");
    EXPECT_EQ(calls[5].hresult, RPC_E_DISCONNECTED);
    // seq counts from 1, so index 5 holds 6.
    EXPECT_EQ(calls[5].seq, 6);
}

} // namespace
