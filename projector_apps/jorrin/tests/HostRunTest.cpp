// The program's main dialog logged on to the simulated host, with the device layer on the simulated
// projector: the host's commands and tool calibrations as the program answers them.
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/jorrin/JorrinApp.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/tests/ProgramLooks.h"
#include "projector_apps/jorrin/tests/SimulatedBench.h"
#include "projector_apps/jorrin/tests/SteerMouse.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using D = tvx::DialogDriver;
using tvx::driver::MouseAction;
using tvx::sim::HostFrame;

constexpr tvx::sim::Millis kBound{10000}; // a bound for failures only; nothing waits for it to pass

struct HostTarget {
    const char* name;
    double x, y, z; // millimetres
};

// Four targets in the plane z = 0, seen by the simulated projector.
constexpr HostTarget kHostTargets[] = {
    {"A", -600, -400, 0}, {"B", 700, -300, 0}, {"C", 500, 600, 0}, {"D", -400, 500, 0}};

Sim::Kst::KstScenario hall() {
    Sim::Kst::KstDevice device;
    device.serial = "KST00001";
    device.firmware = 215;
    for (const HostTarget& target : kHostTargets) {
        device.targets.push_back({target.x, target.y, target.z});
    }
    return JorrinTest::HallScenario({"Hall 3"}, {device});
}

// The tool calibration of the four targets, positions in inches.
std::unique_ptr<OVIPProjectorCAL> calibration() {
    auto packet = std::make_unique<OVIPProjectorCAL>();
    auto* tool = new ProjectorToolCal;
    tool->name = "Plate";
    for (const HostTarget& target : kHostTargets) {
        auto* point = new ProjectorToolCalPoint;
        point->name = target.name;
        point->position = Vector(target.x / 25.4, target.y / 25.4, target.z / 25.4);
        tool->points.Add(point);
    }
    packet->AppendToolCals(tool);
    return packet;
}

// Runs the thread's messages until the condition holds; a quit message is left for the loop.
bool pumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < end) {
        WaitMessageFor(100);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return done();
            }
            DispatchMessageW(&msg);
        }
    }
    return done();
}

// The program logged on to the host on the system clock (the host answers in real time), then the
// simulated projector on its manual clock; the main dialog runs with the steps.
class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        tvx::sim::HostConfig config;
        config.instruments = {{0, "KST 1", 2, 154}};
        host = std::make_unique<tvx::sim::OrvalisHost>(config);
        app = std::make_unique<CJorrinApp>();
        app->Instrument()->m_commandLine = {true, "127.0.0.1", host->Port(), 0};
        ASSERT_TRUE(app->Instrument()->Logon());
        bench = std::make_unique<JorrinTest::SimulatedBench>(hall());
        app->Instrument()->m_alignmentPath = "C:\\Orvalis Data\\Alignment.txt";
        app->Instrument()->m_projectionPath = "C:\\Orvalis Data\\Projection.txt";
    }
    void TearDown() override {
        app.reset(); // the device layer ends before the simulated projector
        bench.reset();
        host.reset();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    std::vector<std::string> run(std::vector<D::Step> steps) {
        std::vector<std::string> errors;
        D driver(D::FromSteps(std::move(steps)), [&errors](const D::Report& r) {
            if (!r.error.empty()) {
                errors.push_back(r.action + ": " + r.error);
            }
        });
        app->RunMainDialog();
        return errors;
    }

    // The host sends; then the program's messages run until it answered every request of the step.
    D::Step send(std::string name, std::function<std::vector<std::uint32_t>()> packets) {
        return D::Do(std::move(name), [this, packets](tvx::driver::PersonActions&) -> std::string {
            const std::vector<std::uint32_t> ids = packets();
            for (const std::uint32_t id : ids) {
                if (id == 0) {
                    return "not sent";
                }
                sent.push_back(id);
            }
            return pumpUntil([&] {
                for (const std::uint32_t id : ids) {
                    if (answers(id).empty()) {
                        return false;
                    }
                }
                return true;
            })
                       ? ""
                       : "not answered";
        });
    }
    D::Step commands(std::string name, std::vector<std::string> texts) {
        return send(std::move(name), [this, texts] {
            std::vector<std::uint32_t> ids;
            for (const std::string& text : texts) {
                OVIPCommand packet;
                packet.command = CString(text);
                ids.push_back(host->Send(packet));
            }
            return ids;
        });
    }
    D::Step look(std::function<void(HWND)> check) {
        return D::Do("look", [check](tvx::driver::PersonActions& dialog) {
            check(dialog.Dialog());
            return std::string();
        });
    }

    // The codes of the completions the host received for the request, in order.
    std::vector<int> answers(std::uint32_t id) const {
        std::vector<int> codes;
        for (const HostFrame& frame : host->Frames()) {
            const auto* done = dynamic_cast<const OVIPProcessCompleted*>(frame.packet.get());
            if (frame.direction == HostFrame::Direction::received && done != nullptr &&
                frame.requestId == id) {
                codes.push_back(done->code);
            }
        }
        return codes;
    }
    template <class Packet> std::vector<const Packet*> received() const {
        std::vector<const Packet*> packets;
        for (const HostFrame& frame : frames) {
            if (const auto* packet = dynamic_cast<const Packet*>(frame.packet.get())) {
                packets.push_back(packet);
            }
        }
        return packets;
    }

    std::unique_ptr<JorrinTest::SimulatedBench> bench;
    std::unique_ptr<tvx::sim::OrvalisHost> host;
    std::unique_ptr<CJorrinApp> app;
    std::vector<std::uint32_t> sent;
    std::vector<HostFrame> frames; // kept once the run ended
};

// Every command goes to the socket before the program reads any: those after "Set Color ..." are
// served inside its wait, so the answers come out of order, each with its own request id.
TEST_F(HostRun, EveryCommandIsAnsweredOnceWithItsId) {
    struct Case {
        const char* command;
        int code;
    };
    const Case kCases[] = {
        {"Set Part Name C:\\Orvalis Data\\Wing.txt", 2},
        {"Make New Part", 2},
        {"Add Patterns to Existing Part", 2},
        {"Set Auto Align File C:\\Orvalis Data\\Missing.txt", 2},
        {"Auto Align", 3},
        {"Set Intensity Percent 150", 2},
        {"Set SearchRadius Degrees 0", 2},
        {"Set Search Time Out Seconds 30", 2},
        {"Set Color Red", 2},
        {"Set Color Green", 2},
        {"Set Color Yellow", 2},
        {"Set Filter Angle 15", 2},
        {"Set Filter Points 1", 3},
        {"Set Filter Distance 0.5", 2},
        {"Set Filter None", 2},
        {"Zero Projector Transform", 2},
        {"Get Alignment Transform Demo", 2},
        {"Get Alignment Transform", 2},
        {"Cross", 2},
        {"Cross", 2},
        {"Pause and more", 2},
        {"Resume", 2},
        {"Current", 2},
        {"Next", 2},
        {"Previous", 2},
        {"Unknown command", 2},
        {"", 2},
    };
    std::vector<std::string> texts;
    for (const Case& c : kCases) {
        texts.emplace_back(c.command);
    }
    std::map<int, std::string> shown;
    const auto errors =
        run({D::Line("wait 400"), commands("every command", texts),
             commands("one more, after which no answer is missing", {"Pause"}), look([&](HWND d) {
                 for (int id : {IDC_INTENSITY, IDC_SEARCH_RADIUS, IDC_SEARCH_TIMEOUT, IDC_PATTERN_FILE,
                                IDC_ALIGNMENT_FILE, IDC_FILTER_BUTTON}) {
                     shown[id] = JorrinTest::ControlText(d, id);
                 }
             }),
             D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(sent.size(), std::size(kCases) + 1);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].command);
        EXPECT_EQ(answers(sent[i]), std::vector<int>{kCases[i].code});
    }
    EXPECT_EQ(answers(sent.back()), std::vector<int>{2});
    EXPECT_EQ(shown[IDC_INTENSITY], "100");
    EXPECT_EQ(shown[IDC_SEARCH_RADIUS], "0.1");
    EXPECT_EQ(shown[IDC_SEARCH_TIMEOUT], "10");
    EXPECT_EQ(shown[IDC_ALIGNMENT_FILE], "C:\\Orvalis Data\\Missing.txt");
    EXPECT_EQ(shown[IDC_FILTER_BUTTON], "Filter:  NONE SET");
    EXPECT_EQ(app->Instrument()->m_projectionPath, "C:\\Orvalis Data\\Wing.txt");
    EXPECT_EQ(app->Instrument()->m_newPart, 0);
    // The transform stayed identity: no alignment frame went to the host.
    frames = host->Frames();
    EXPECT_TRUE(received<OVIPGeomFrame>().empty());
}

// A tool calibration opens the beam-steer dialog; inside it the host's "Pause" is served and a second
// calibration refused; the four scans then align the projector, and the host gets the transform, the
// report and the answer.
TEST_F(HostRun, ManualAlignmentThroughTheHost) {
    const std::vector<Sim::Projector::Angles> seen = bench->m_simulation->VisibleTargets();
    ASSERT_EQ(seen.size(), std::size(kHostTargets));
    std::vector<D::Step> steer = {D::Line("wait 600"), commands("pause inside", {"Pause"}),
                                  send("a second calibration inside", [this] {
                                      return std::vector<std::uint32_t>{host->Send(*calibration())};
                                  })};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const int theta = static_cast<int>(std::lround(seen[i].theta));
        const int phi = static_cast<int>(std::lround(seen[i].phi));
        const std::string name = kHostTargets[i].name;
        steer.push_back(JorrinTest::SteerMouse("aim at " + name, MouseAction::leftDown, theta, phi));
        steer.push_back(JorrinTest::SteerMouse("hold on " + name, MouseAction::leftUp, theta, phi));
        steer.push_back(JorrinTest::SteerMouse("press on " + name, MouseAction::rightDown, theta, phi));
        steer.push_back(JorrinTest::SteerMouse("scan " + name, MouseAction::rightUp, theta, phi));
    }
    std::vector<D::Step> steps = {
        D::Line("wait 400"), commands("a radius that finds the targets", {"Set SearchRadius Degrees 2"}),
        send("the calibration", [this] { return std::vector<std::uint32_t>{host->Send(*calibration())}; })};
    steps.insert(steps.end(), steer.begin(), steer.end());
    steps.push_back(D::Line("close"));
    const auto errors = run(steps);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(answers(sent[0]), std::vector<int>{2}); // the radius
    EXPECT_EQ(answers(sent[1]), std::vector<int>{2}); // the calibration, once the dialog ended
    EXPECT_EQ(answers(sent[2]), std::vector<int>{2}); // "Pause" inside the dialog
    EXPECT_EQ(answers(sent[3]), std::vector<int>{3}); // the second calibration inside

    frames = host->Frames();
    const std::vector<const OVIPNetworkElementList*> transforms = received<OVIPNetworkElementList>();
    ASSERT_EQ(transforms.size(), 1u);
    ASSERT_EQ(transforms[0]->elements.GetSize(), 1u);
    const Transform& pose = transforms[0]->elements[0]->transform;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(pose.M[0][axis] * pose.M[0][axis] + pose.M[1][axis] * pose.M[1][axis] +
                        pose.M[2][axis] * pose.M[2][axis],
                    1.0, 1e-9);
    }
    const std::vector<const OVIPInstReportItem*> reports = received<OVIPInstReportItem>();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->title.str().rfind("Alignment Results (", 0), 0u) << reports[0]->title.str();
    ASSERT_EQ(reports[0]->lines.GetSize(), 6);
    EXPECT_EQ(reports[0]->lines[0], "Alignment C:\\Orvalis Data\\Alignment.txt");
    EXPECT_EQ(reports[0]->lines[2], "Points Used 4");
    EXPECT_EQ(reports[0]->lines[3], "Valid Points 4");
    EXPECT_FALSE(app->Device()->Aligning());
}

} // namespace
