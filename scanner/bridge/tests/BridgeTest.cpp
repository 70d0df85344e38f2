/*
 * Drives the bridge from both ends: a simulated scanner raises events or faults, and the checks
 * look at what the simulated host received, what the panel shows and which boxes and debug lines
 * appeared. Each test builds its own rig, logs on and then alternates a raise with settle() or
 * nextClasses(), because work queued for the form's thread runs only while the test thread pumps
 * messages. nextClasses() returns just the packets since its previous call, so tests that compare
 * its result call it once after logon to drop the logon traffic. Checks of packet contents use
 * received(), which picks one class out of the whole session.
 */
#include "platform/hostlink/LinkPackets.h"
#include "scanner/bridge/tests/BridgeRig.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using namespace tvx::lusko::test;
using tvx::sim::DispatchMode;
using tvx::sim::GridModel;
using tvx::sim::PlainEvent;
using tvx::sim::ProbeState;

class Bridge : public ::testing::Test {
protected:
    // A member of the fixture, so it is set up before a test body builds its rig and outlives that
    // rig.
    const tvx::test::ScratchEnvironment environment;
};

// Each scanner event and the host packets it makes.
TEST_F(Bridge, OneEventTable) {
    BridgeRig rig;
    ASSERT_TRUE(rig.logon());
    rig.nextClasses();
    auto& s = rig.scanner;
    struct Case {
        const char* name;
        std::function<bool()> raise;
        std::vector<std::string> classes;
    };
    // The rows share one session and their order matters: "cancel" follows "measure", so that the
    // removal takes back the target step that the measurement made, and the navigation rows fix
    // the order of the step codes checked below.
    const Case cases[] = {
        {"tracker pose", [&] { return s.Raise(PlainEvent::trackerPoseChanged); }, {}},
        {"active probe", [&] { return s.Raise(PlainEvent::activeProbeChanged); }, {}},
        {"probes", [&] { return s.Raise(PlainEvent::probesChanged); }, {}},
        {"status", [&] { return s.Raise(PlainEvent::statusChanged); }, {}},
        {"move",
         [&] {
             return s.Move({254, 0, 0}, {0, 0, 1});
         },
         {"OVIPGeomFrame"}},
        {"validate",
         [&] { return s.Raise(PlainEvent::validateButtonClicked); },
         {"OVIPInspectionNavigation"}},
        {"validate long",
         [&] { return s.Raise(PlainEvent::validateButtonLongClicked); },
         {"OVIPInspectionNavigation"}},
        {"arrow up", [&] { return s.Raise(PlainEvent::arrowUpButton); }, {"OVIPInspectionNavigation"}},
        {"arrow down", [&] { return s.Raise(PlainEvent::arrowDownButton); }, {"OVIPInspectionNavigation"}},
        {"cancel long",
         [&] { return s.Raise(PlainEvent::cancelButtonLongClicked); },
         {"OVIPInspectionNavigation"}},
        {"measure",
         [&] {
             return s.Measure({254, 0, 0}, {0, 0, 1});
         },
         {"OVIPMeasurement"}},
        {"cancel", [&] { return s.Raise(PlainEvent::cancelButtonClicked); }, {"OVIPRemoveLastMeasurement"}},
        {"measure multiple", [&] { return s.MeasureMultiple(3); }, {}},
        {"scan started", [&] { return s.Raise(PlainEvent::scanStarted); }, {}},
        {"scan stopped", [&] { return s.Raise(PlainEvent::scanStopped); }, {}},
        {"scan changed", [&] { return s.ChangeScan(GridModel(2000)); }, {"OVIPImportFile", "OVIPCloud"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.raise());
        // An empty list is a real result and not a timeout: nextClasses() settles, sends a marker
        // and waits until the host has it, so a packet made by the event would have arrived first.
        EXPECT_EQ(rig.nextClasses(), c.classes);
    }
    const auto steps = rig.received<OVIPInspectionNavigation>();
    ASSERT_EQ(steps.size(), 5u);
    // In table order: validate 2, long validate 1, arrow up 1, arrow down 2, long cancel 0. A
    // navigation row added or moved in the table changes this list and the count above.
    const int expected[] = {2, 1, 1, 2, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(steps[i]->step, expected[i]);
    }
    // The measurement stepped the target up, the removal stepped it back.
    EXPECT_EQ(rig.received<OVIPMeasurement>()[0]->target, CString("P1"));
    EXPECT_EQ(rig.panel.target, CString("P1"));
    // The debug lines of the whole session: the multiple measurement leaves this one line and no
    // packet, and the other rows write none.
    EXPECT_EQ(rig.debug(),
              (std::vector<std::string>{
                  "VXelementsEventsForm::VXelementsApi_VXprobe_MultipleProbingMeasurementsEvent()"}));
    // Counts panel calls from a thread other than the user-interface thread. One such call would
    // mean that a handler used the dialog directly instead of queueing the work.
    EXPECT_EQ(rig.panel.foreignThreadCalls, 0);
    EXPECT_TRUE(boxTexts().empty());
}

// The notes of a measurement depend on the referencing mode when it is taken: modes 2 and 3 add
// both target counts, modes 0 and 1 give the mode line alone, and a mode without a name, here 7,
// still gives one note with empty text.
TEST_F(Bridge, NotesOfTheReferencingModes) {
    BridgeRig rig({DispatchMode::inlineCall});
    ASSERT_TRUE(rig.logon());
    struct Case {
        int mode;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {0, {"Measure Mode: Sensor"}},
        {1, {"Measure Mode: Static"}},
        {2, {"Measure Mode: Dynamic", "Reference Target Count: 12", "Observed Reference Target Count: 9\n"}},
        {3,
         {"Measure Mode: Automatic", "Reference Target Count: 12", "Observed Reference Target Count: 9\n"}},
        {7, {""}},
    };
    for (const Case& c : cases) {
        rig.scanner.SetReferencing(c.mode, 12, 9);
        ASSERT_TRUE(rig.scanner.Measure({25.4f, 0, 0}, {0, 0, 1}));
        // Each measurement is finished before the mode changes again, so packet i belongs to case
        // i.
        ASSERT_TRUE(rig.settle());
    }
    const auto measurements = rig.received<OVIPMeasurement>(std::size(cases));
    ASSERT_EQ(measurements.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].mode);
        std::vector<std::string> notes;
        for (std::size_t n = 0; n < measurements[i]->notes.GetSize(); ++n) {
            notes.push_back(measurements[i]->notes[n].str());
        }
        EXPECT_EQ(notes, cases[i].notes);
        // Compared exactly, so the expected value repeats the arithmetic: the float 25.4f is
        // widened to double and then scaled from millimetres to inches, which gives about
        // 0.999999985 and not 1.
        EXPECT_EQ(measurements[i]->data[0]->position.x, 25.4f * 0.03937007874015748);
    }
    // Five measurements from P1, each stepping the target by one, end at P6.
    EXPECT_EQ(rig.panel.target, CString("P6"));
}

// Cloud blocks of a transfer, and the STL file with its import request.
TEST_F(Bridge, ScanTransfersInBlocksAndAsStl) {
    struct Case {
        std::size_t vertices;
        std::vector<std::size_t> blocks;
    };
    // A transfer ends with a block of fewer than 10000 points, even if that block is empty: 25000
    // vertices leave 5000 for the last one, 20000 are used up by two full blocks and need a third
    // with none, and an empty scan sends a single empty block.
    for (const Case& c : {Case{25000, {10000, 10000, 5000}}, Case{20000, {10000, 10000, 0}}, Case{0, {0}}}) {
        SCOPED_TRACE(c.vertices);
        // A new rig for each size, so the packet and saved-file counts below start from zero.
        BridgeRig rig({DispatchMode::inlineCall});
        ASSERT_TRUE(rig.logon());
        ASSERT_TRUE(rig.scanner.ChangeScan(GridModel(c.vertices)));
        ASSERT_TRUE(rig.settle());
        const auto clouds = rig.received<OVIPCloud>(c.blocks.size());
        ASSERT_EQ(clouds.size(), c.blocks.size());
        std::size_t first = 0;
        for (std::size_t i = 0; i < clouds.size(); ++i) {
            EXPECT_EQ(clouds[i]->points.size(), c.blocks[i]);
            EXPECT_EQ(clouds[i]->collection, CString("Coll"));
            EXPECT_EQ(clouds[i]->cloudName, CString("MetraCloud"));
            // The closing block may be empty and then has no first point to read.
            if (!clouds[i]->points.empty()) {
                EXPECT_EQ(clouds[i]->points[0].x, static_cast<double>(first % 1000) / 25.4);
                EXPECT_EQ(clouds[i]->points[0].z, 3.0 / 25.4);
            }
            first += c.blocks[i];
        }
        const auto imports = rig.received<OVIPImportFile>(1);
        ASSERT_EQ(imports.size(), 1u);
        // The panel's path has no extension; the import request carries it with ".stl" added.
        EXPECT_EQ(imports[0]->path, CString("c:\\Orvalis Data\\STL\\MetraMesh.stl"));
        EXPECT_EQ(imports[0]->unit, 2);
        // This count belongs to the current round's scanner, while the scratch drive is shared by
        // all three rounds.
        ASSERT_EQ(rig.scanner.SavedFiles().size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(environment.driveRoot() + "/C/Orvalis Data/STL/MetraMesh.stl"));
    }
}

TEST_F(Bridge, UncheckedBoxesSendNothingAndAFailedSaveSkipsOnlyTheImport) {
    BridgeRig rig({DispatchMode::inlineCall});
    ASSERT_TRUE(rig.logon());
    rig.nextClasses();
    rig.panel.sendCloud = false;
    rig.panel.sendStl = false;
    ASSERT_TRUE(rig.scanner.ChangeScan(GridModel(100)));
    EXPECT_EQ(rig.nextClasses(), std::vector<std::string>{});
    rig.panel.sendCloud = true;
    rig.panel.sendStl = true;
    // The fault hits only the STL save. Its text is shown in a box and the import request is
    // dropped, but the cloud of the same transfer still goes out.
    rig.scanner.SetFault("SaveTriangleModel", "disk full");
    ASSERT_TRUE(rig.scanner.ChangeScan(GridModel(100)));
    EXPECT_EQ(rig.nextClasses(), std::vector<std::string>{"OVIPCloud"});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"disk full"});
    // Vertices that are no n x 3 array: no cloud, a debug line.
    rig.panel.sendStl = false;
    // Four values as 2 x 2 cannot be read as x, y, z rows. The STL box is off because the save
    // fault is still set.
    ASSERT_TRUE(rig.scanner.ChangeScan(std::make_shared<const tvx::sim::ScanModel>(
        std::make_shared<const VXelementsApi::FloatArray>(2, 2, std::vector<float>{1, 2, 3, 4}),
        std::vector<std::array<std::uint32_t, 3>>{})));
    EXPECT_EQ(rig.nextClasses(), std::vector<std::string>{});
    // One line for the whole test, so neither the unchecked transfer nor the failed save wrote a
    // debug line.
    ASSERT_EQ(rig.debug().size(), 1u);
}

// An API error inside a handler stays there: one debug line each, nothing sent, the API goes on.
TEST_F(Bridge, NoExceptionLeavesAHandler) {
    BridgeRig rig;
    ASSERT_TRUE(rig.logon());
    rig.nextClasses();
    // Both values are read while the event is being handled, the pose for a move and the mode for
    // a measurement, so each fault strikes before any work is queued.
    rig.scanner.SetFault("CurrentProbePosition", "tracker lost");
    rig.scanner.SetFault("ReferencingMode", "tracker lost");
    ASSERT_TRUE(rig.scanner.Move({254, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(rig.scanner.Measure({254, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(rig.nextClasses(), std::vector<std::string>{});
    EXPECT_EQ(rig.debug(),
              (std::vector<std::string>{
                  "VXelementsEventsForm::VXelementsApi_VXprobe_ProbePositionChangedEvent: tracker lost",
                  "VXelementsEventsForm::VXelementsApi_VXprobe_SingleProbingMeasurementEvent: "
                  "tracker lost"}));
    rig.scanner.ClearFaults();
    // The same handler works again once the faults are gone, so a failure does not detach it.
    ASSERT_TRUE(rig.scanner.Move({254, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(rig.nextClasses(), std::vector<std::string>{"OVIPGeomFrame"});
}

TEST_F(Bridge, ProbeOffsetAndItsFailures) {
    BridgeRig rig({DispatchMode::inlineCall});
    ASSERT_TRUE(rig.logon());
    rig.scanner.SetProbe("HP-6", 6.0f);
    rig.interactor.SetProbeNameAndOffset();
    // The probe's 6 mm is a diameter: the offset is its radius in inches, 3 / 25.4 = 0.1181, while
    // the panel shows the full 6 mm.
    EXPECT_EQ(rig.instrument.m_probeOffset, 0.11811023622047245);
    EXPECT_EQ(rig.panel.probeShown, CString("HP-6 - 6.000000 mm"));
    for (const ProbeState state : {ProbeState::apiException, ProbeState::otherException, ProbeState::none}) {
        rig.scanner.SetProbeState(state);
        ASSERT_TRUE(rig.scanner.Raise(PlainEvent::activeProbeChanged));
        ASSERT_TRUE(rig.settle());
        EXPECT_EQ(rig.panel.probeShown, CString("No Probe Connected"));
        // Losing the probe changes only the text shown; the instrument keeps the last offset that
        // was read.
        EXPECT_EQ(rig.instrument.m_probeOffset, 0.11811023622047245);
    }
}

TEST_F(Bridge, ConnectingAndScanSessions) {
    {
        // This rig has its own scope because rigs share process-wide state: its destructor removes
        // the debug listener, which would silence a second rig that was already built.
        BridgeRig rig;
        rig.scanner.SetRunning(false);
        EXPECT_FALSE(rig.logon());
        ASSERT_EQ(tvx::MessageSink::Instance().Records().size(), 1u);
        const tvx::MessageBoxRecord box = tvx::MessageSink::Instance().Records()[0];
        EXPECT_EQ(box.text, "VXelements is not running.");
        EXPECT_EQ(box.caption, "Connection Error");
        EXPECT_EQ(box.type, 0x50010u);
    }
    BridgeRig rig;
    ASSERT_TRUE(rig.logon());
    EXPECT_TRUE(rig.interactor.ConnectToHdw()); // neither reconnects nor attaches again
    EXPECT_EQ(rig.scanner.ProbePositionChangedEvent.Count(), 1u);
    EXPECT_EQ(VXelementsApi::ApiManager::Disconnected().Count(), 1u);

    rig.scanner.SetScanningSupported(false);
    EXPECT_FALSE(rig.interactor.StartScanSession());
    rig.scanner.SetScanningSupported(true);
    rig.scanner.SetModel(GridModel(10));
    // Answers are used in order, one for each box: the first session keeps the old scan, the
    // second resets it. The "Not Supported" box came earlier and takes neither.
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO, IDYES});
    EXPECT_TRUE(rig.interactor.StartScanSession());
    EXPECT_TRUE(rig.scanner.IsScanAvailable());
    EXPECT_TRUE(rig.scanner.ScanWindowShown());
    EXPECT_TRUE(rig.scanner.PointScanEnabled());
    EXPECT_TRUE(rig.interactor.StartScanSession());
    EXPECT_FALSE(rig.scanner.IsScanAvailable());
    // A reset also moves the cloud and STL names on by one, in the panel and in the instrument, so
    // the new scan does not reuse the old names.
    EXPECT_EQ(rig.panel.cloud, CString("MetraCloud1"));
    EXPECT_EQ(rig.panel.stlPath, CString("c:\\Orvalis Data\\STL\\MetraMesh1.stl"));
    EXPECT_EQ(rig.instrument.m_cloudName, CString("MetraCloud1"));
    const auto records = tvx::MessageSink::Instance().Records();
    // One "Not Supported" box and two reset questions; the box of the first rig is missing because
    // the rig's constructor clears the records.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].caption, "Not Supported");
    EXPECT_EQ(records[0].type, 0x50010u);
    EXPECT_EQ(records[1].text, "There is already scan data in the project.\nDo you want to reset the scan?");
    EXPECT_EQ(records[1].type, 0x24u);

    EXPECT_TRUE(rig.interactor.DisconnectFromHdw());
    EXPECT_EQ(rig.scanner.ProbePositionChangedEvent.Count(), 0u);
    EXPECT_TRUE(rig.interactor.DisconnectFromHdw()); // not attached: only the flag
}

} // namespace
