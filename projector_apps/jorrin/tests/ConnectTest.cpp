/*
 * Checks the connect sequence of the projector layer against simulated halls, where the adapter,
 * the gateway, the port or the projector can be missing or fail. Every test builds a scenario,
 * wraps it in a bench and calls Connect; where a chooser opens, a dialog driver made beforehand
 * supplies the clicks, since Connect blocks while the chooser shows. The outcome is read from the
 * message boxes, the layer's members, the label and the call log of the simulated framework.
 */
#include "platform/win32/MessageSink.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/jorrin/tests/SimulatedBench.h"

#include <gtest/gtest.h>

namespace {

using JorrinTest::HallScenario;
using JorrinTest::SimulatedBench;

// The sink is shared by the whole process, so a comparison with a single caption holds only if no
// box of an earlier bench is still recorded.
std::vector<std::string> captions() {
    std::vector<std::string> seen;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        seen.push_back(record.caption);
    }
    return seen;
}

// Firmware is a whole number in hundredths: 215 shows as v.2.15 in the label.
Sim::Kst::KstDevice device(BYTE address, const std::string& serial, unsigned firmware = 215) {
    Sim::Kst::KstDevice kst;
    kst.address = address;
    kst.serial = serial;
    kst.firmware = firmware;
    return kst;
}

// The captions differ by one letter: the singular is for no usable adapter or gateway, the plural
// for a gateway with no port or with no projector found behind it. The search covers addresses 1
// to 5, so one at 9 is not found.
TEST(Connect, FailsWithTheBoxOfWhatIsMissing) {
    struct Case {
        const char* name;
        Sim::Kst::KstScenario scenario;
        const char* caption;
    };
    Sim::Kst::KstScenario noAdapter = HallScenario({"Hall 3"}, {device(1, "KST00001")});
    noAdapter.framework.adapters.clear();
    Sim::Kst::KstScenario adapterFails = HallScenario({"Hall 3"}, {device(1, "KST00001")});
    adapterFails.framework.adapters[0].opens = false;
    Sim::Kst::KstScenario noPort = HallScenario({"Hall 3"}, {device(1, "KST00001")});
    noPort.framework.adapters[0].gateways[0].ports.clear();
    const Case kCases[] = {
        {"no adapter", noAdapter, "No Projector Found."},
        {"adapter does not open", adapterFails, "No Projector Found."},
        {"no gateway", HallScenario({}, {device(1, "KST00001")}), "No Projector Found."},
        {"no port", noPort, "No Projectors Found."},
        {"nobody at 1 to 5", HallScenario({"Hall 3"}, {device(9, "KST00009")}), "No Projectors Found."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SimulatedBench bench(c.scenario);
        EXPECT_FALSE(bench.projector->Connect());
        EXPECT_EQ(captions(), std::vector<std::string>{c.caption});
        EXPECT_EQ(bench.projector->m_projector, nullptr);
        EXPECT_EQ(bench.projector->m_control, nullptr);
        // With nothing connected these calls must answer false and not reach through the null
        // projector.
        EXPECT_FALSE(bench.projector->ShowCross());
        EXPECT_FALSE(bench.projector->ZeroPose());
        EXPECT_FALSE(bench.projector->ScanTarget(0, 0, 1.0, "1"));
        EXPECT_FALSE(bench.projector->Stop());
        // A Connect that gives up midway must have released the adapter and gateway it opened.
        EXPECT_EQ(bench.m_simulation->Framework().OpenObjects(), 0);
    }
}

TEST(Connect, OpensTheOneProjectorAndShowsItsLabel) {
    SimulatedBench bench(HallScenario({"Hall 3"}, {device(1, "KST00001")}));
    bench.projector->m_colour = 3;
    ASSERT_TRUE(bench.projector->Connect());
    EXPECT_EQ(bench.dialog.label, "SNKST00001   FW v.2.15");
    EXPECT_EQ(bench.projector->m_colour, 2);
    EXPECT_TRUE(captions().empty());
    // The transform is identity: nothing restored, the alignment frame asked for with an empty name.
    EXPECT_EQ(bench.projector->m_calibration, nullptr);
    EXPECT_EQ(bench.instrument.frames, std::vector<std::string>{""});
    // The adapter and the gateway serve only to reach the port, so neither stays open although the
    // projector is in use.
    EXPECT_EQ(bench.m_simulation->Framework().OpenObjects(), 0);
}

TEST(Connect, OpensTheFrameworkInOrder) {
    SimulatedBench bench(HallScenario({"Hall 3"}, {device(1, "KST00001")}));
    ASSERT_TRUE(bench.projector->Connect());
    std::vector<Sim::Gateway::FrameworkCall::Kind> kinds;
    for (const Sim::Gateway::FrameworkCall& call : bench.m_simulation->Framework().FrameworkCalls()) {
        kinds.push_back(call.kind);
    }
    using Kind = Sim::Gateway::FrameworkCall::Kind;
    // The adapter stays open until the gateway found through it has been opened; both are released
    // afterwards.
    const std::vector<Kind> expected = {Kind::EnumerateAdapters, Kind::OpenAdapter,
                                        Kind::EnumerateGateways, Kind::OpenGateway,
                                        Kind::ReleaseAdapter,    Kind::ReleaseGateway};
    EXPECT_EQ(kinds, expected);
}

TEST(Connect, CancelInTheGatewayChooserTakesTheFirst) {
    SimulatedBench bench(HallScenario({"Hall 3", "Hall 4"}, {device(1, "KST00001")}));
    // Row 1 is selected before the cancel, which tells a fall back to the first gateway from a
    // cancel that keeps the selection.
    tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(
        {tvx::DialogDriver::Line("select 1054 1"), tvx::DialogDriver::Line("cancel")}));
    ASSERT_TRUE(bench.projector->Connect());
    EXPECT_EQ(driver.Failures(), 0);
    const auto& calls = bench.m_simulation->Framework().FrameworkCalls();
    const auto open = std::find_if(calls.begin(), calls.end(), [](const Sim::Gateway::FrameworkCall& call) {
        return call.kind == Sim::Gateway::FrameworkCall::Kind::OpenGateway;
    });
    ASSERT_NE(open, calls.end());
    EXPECT_EQ(open->low, 0xC0A80064u);
}

TEST(Connect, TheProjectorChosenWithOkIsOpened) {
    // Address 2 is row 0 and address 4 is row 1, so selecting row 1 must open address 4.
    SimulatedBench bench(HallScenario({"Hall 3"}, {device(2, "KST00002"), device(4, "KST00004", 213)}));
    tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(
        {tvx::DialogDriver::Line("select 1053 1"), tvx::DialogDriver::Line("ok")}));
    ASSERT_TRUE(bench.projector->Connect());
    EXPECT_EQ(driver.Failures(), 0);
    EXPECT_EQ(bench.projector->m_projector->GetAddress(), 4);
    EXPECT_EQ(bench.dialog.label, "SNKST00004   FW v.2.13");
}

} // namespace

namespace {

TEST(Connect, AProjectorThatStopsAnsweringBeforeOpenGivesTheBox) {
    SimulatedBench bench(HallScenario({"Hall 3"}, {device(2, "KST00002"), device(3, "KST00003")}));
    // While the chooser shows, the first projector stops answering its identification.
    tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(
        {tvx::DialogDriver::Do(
             "silence 2",
             [&](tvx::driver::PersonActions&) {
                 // The fault must come after the search has listed both projectors; set earlier,
                 // address 2 would be missing from the list. Row 0, which is address 2, stays
                 // selected, so ok tries to open it.
                 bench.Port().Fault(2, Sim::Projector::FaultKind::NoAnswer, {false, 0x10}, std::nullopt);
                 return std::string();
             }),
         tvx::DialogDriver::Line("ok")}));
    EXPECT_FALSE(bench.projector->Connect());
    EXPECT_EQ(captions(), std::vector<std::string>{"Could not create projector device object."});
    EXPECT_EQ(bench.projector->m_projector, nullptr);
    EXPECT_FALSE(bench.projector->ShowCross());
}

} // namespace
