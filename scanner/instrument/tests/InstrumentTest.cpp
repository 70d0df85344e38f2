/*
 * Runs the instrument against a simulated host and checks what the host receives, what the
 * instrument keeps and which message boxes appear. The Lusko fixture joins host, application
 * object and instrument; a test that needs a dialog sets a NamesPanel as the main window, and one
 * without it exercises the fallback on the fields. Packets are checked by waiting for a number of
 * one class and then looking at their contents. Tests that expect packets call Logon first,
 * because the socket opens there.
 */
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinReg.h"
#include "platform/win32/WinUser.h"
#include "scanner/instrument/OVLusko.h"
#include "scanner/instrument/testing/LuskoTestApp.h"
#include "scanner/instrument/testing/NamesPanel.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tvx::test::ScratchEnvironment;

using tvx::lusko::LuskoTestApp;
using tvx::lusko::NamesPanel;
using tvx::sim::HostConfig;
using tvx::sim::HostFrame;
using tvx::sim::LogonPolicy;
using tvx::sim::Millis;
using tvx::sim::OrvalisHost;

constexpr Millis kBound{10000}; // a bound for failures only

// The texts of the message boxes recorded so far, oldest first. The sink is one object for the
// whole process, so the fixture clears it before each use.
std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        texts.push_back(record.text);
    }
    return texts;
}

// Takes messages off this thread's queue until a WM_QUIT turns up. Messages before it are dropped
// and the quit itself is removed, so a second call does not report the same one again.
bool quitPosted() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            return true;
        }
    }
    return false;
}

// One host, application object and instrument for a single scenario. The host is constructed
// first, so its port can be given to the instrument, and as members are destroyed in reverse order
// the instrument goes before the host it talks to.
struct Lusko {
    explicit Lusko(HostConfig config = {}) : host(std::move(config)) {
        app.instrument = &instrument;
        // A named command-line instrument makes Logon skip the modal dialog, which would otherwise
        // wait for a user.
        instrument.m_commandLine.named = true;
        instrument.m_commandLine.host = "127.0.0.1";
        instrument.m_commandLine.port = host.Port();
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    }
    // Removes a quit message the scenario may have left, so that the next one on this thread does
    // not find it.
    ~Lusko() { quitPosted(); }

    // The packets of the class the host received, in order.
    template <class T> std::vector<std::shared_ptr<T>> received(std::size_t count) {
        // Waits until at least count packets of the class have come or the bound has passed. The
        // outcome is not checked here: after a timeout the list is short and the caller's size
        // check fails.
        host.WaitFor(
            [&](const std::vector<HostFrame>& frames) {
                std::size_t n = 0;
                for (const HostFrame& frame : frames) {
                    n += dynamic_cast<T*>(frame.packet.get()) != nullptr ? 1 : 0;
                }
                return n >= count;
            },
            kBound);
        // Collects each packet of the class, not just the first count, so a surplus one already
        // received also shows in the size.
        std::vector<std::shared_ptr<T>> out;
        for (const HostFrame& frame : host.Frames()) {
            if (auto packet = std::dynamic_pointer_cast<T>(frame.packet)) {
                out.push_back(packet);
            }
        }
        return out;
    }

    OrvalisHost host;
    LuskoTestApp app;
    OVLusko instrument;
};

// Goes through the exits of Logon. Each case sets how the host and the scanner behave and which
// box answers are given, then checks the result, the boxes, the quit message and how often host
// and scanner were approached.
TEST(LuskoLogon, OutcomesOfHostAndScanner) {
    struct Case {
        const char* name;
        LogonPolicy policy;
        int refusals;
        std::vector<int> answers;
        bool scanner;
        int result;
        std::vector<std::string> boxes;
        bool quit;
        int logons;
        int connects;
    };
    // One refusal answered with Yes makes two logons, the second accepted. Five refusals answered
    // with No still make only one, since No ends the loop. With the drop policy the logon goes
    // through and the packet socket fails, so the scanner is not tried. A refused scanner gives 0
    // with neither box nor quit message.
    const Case cases[] = {
        {"accepted", LogonPolicy::accept, 0, {}, true, 1, {}, false, 1, 1},
        {"refused, then Yes",
         LogonPolicy::refuse,
         1,
         {IDYES},
         true,
         1,
         {"Could not connect to Orvalis.  Try Again?"},
         false,
         2,
         1},
        {"refused, then No",
         LogonPolicy::refuse,
         5,
         {IDNO},
         true,
         0,
         {"Could not connect to Orvalis.  Try Again?"},
         true,
         1,
         0},
        {"socket failure",
         LogonPolicy::drop,
         0,
         {},
         true,
         0,
         {"Could not connect socket to Orvalis."},
         true,
         1,
         0},
        {"scanner refused", LogonPolicy::accept, 0, {}, false, 0, {}, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostConfig config;
        config.policy = c.policy;
        config.refusals = c.refusals;
        Lusko lusko(config);
        // Set after the fixture is built, because its constructor clears the answers.
        tvx::MessageSink::Instance().SetMessageBoxAnswers(c.answers);
        lusko.app.connect = [&] { return c.scanner; };
        EXPECT_EQ(lusko.instrument.Logon(), c.result);
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_EQ(quitPosted(), c.quit);
        EXPECT_EQ(lusko.host.Logons(), c.logons);
        EXPECT_EQ(lusko.app.connects, c.connects);
        // Only the question whether to try again has Yes and No buttons with an error icon; the
        // socket failure's box is a plain OK.
        if (!c.boxes.empty() && c.policy == LogonPolicy::refuse) {
            EXPECT_EQ(tvx::MessageSink::Instance().Records()[0].type,
                      static_cast<UINT>(MB_YESNO | MB_ICONERROR));
        }
        // The ready signal is the last step of Logon, so it is awaited only where Logon succeeds.
        if (c.result == 1) {
            EXPECT_EQ(lusko.received<OVIPInterfaceReady>(1).size(), 1u);
        }
    }
}

// Frames, measurements, navigation and import requests as the host receives them.
TEST(LuskoPackets, FrameMeasurementNavigationAndImport) {
    const ScratchEnvironment environment;
    Lusko lusko;
    NamesPanel panel;
    panel.collection = "Coll";
    panel.group = "Main";
    panel.target = "P1";
    lusko.app.m_pMainWnd = &panel;
    ASSERT_EQ(lusko.instrument.Logon(), 1);
    // The radius of a 6 mm tip in inches, 6 / 50.8; it is expected unchanged in both offsets of
    // the frame.
    lusko.instrument.m_probeOffset = 0.11811023622047245;

    EXPECT_TRUE(lusko.instrument.FrameUpdateToOV({254, 0, 0}, {0, 0, 1}));
    // A zero direction makes no frame, so the host should see only the one sent before.
    EXPECT_FALSE(lusko.instrument.FrameUpdateToOV({254, 0, 0}, {0, 0, 0}));
    CStringArray notes;
    notes.Add("Measure Mode: Static");
    // A direction of length 2 shows whether the measurement passes it on as given; the frame above
    // would have normalised it.
    EXPECT_TRUE(lusko.instrument.MeasurementToOV({254, 0, 0}, {0, 0, 2}, notes));
    lusko.instrument.SendNavigationNextToOV();
    lusko.instrument.SendNavigationPreviousToOV();
    lusko.instrument.SendNavigationStopToOV();
    EXPECT_TRUE(lusko.instrument.ImportFileOV("c:\\Orvalis Data\\STL\\MetraMesh.stl"));

    const auto frames = lusko.received<OVIPGeomFrame>(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0]->frame.IsIdentity() == false);
    // Compared exactly: 254 times the length factor is 10.0 in doubles, with no rounding left
    // over.
    EXPECT_EQ(frames[0]->frame.GetTranslation().x, 10.0);
    EXPECT_EQ(frames[0]->frame.M[0][0], 1.0);
    EXPECT_EQ(frames[0]->frame.M[1][1], 1.0);
    EXPECT_EQ(frames[0]->frame.M[2][2], 1.0);
    EXPECT_EQ(frames[0]->firstFlag, 1);
    EXPECT_EQ(frames[0]->secondFlag, 1);
    EXPECT_EQ(frames[0]->firstOffset, 0.11811023622047245);
    EXPECT_EQ(frames[0]->secondOffset, 0.11811023622047245);

    const auto measurements = lusko.received<OVIPMeasurement>(1);
    ASSERT_EQ(measurements.size(), 1u);
    EXPECT_EQ(measurements[0]->collection, CString("Coll"));
    EXPECT_EQ(measurements[0]->group, CString("Main"));
    EXPECT_EQ(measurements[0]->target, CString("P1"));
    ASSERT_EQ(measurements[0]->data.GetSize(), 1u);
    EXPECT_EQ(measurements[0]->data[0]->position.x, 10.0);
    EXPECT_EQ(measurements[0]->data[0]->probingDirection.z, 2.0); // neither scaled nor normalised
    ASSERT_EQ(measurements[0]->notes.GetSize(), 1u);
    // The packet carried "P1" and both copies now read "P2", because the name steps after the
    // send.
    EXPECT_EQ(panel.target, CString("P2"));
    EXPECT_EQ(lusko.instrument.m_targetName, CString("P2"));

    const auto steps = lusko.received<OVIPInspectionNavigation>(3);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0]->step, 2);
    EXPECT_EQ(steps[1]->step, 1);
    EXPECT_EQ(steps[2]->step, 0);
    const auto imports = lusko.received<OVIPImportFile>(1);
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0]->path, CString("c:\\Orvalis Data\\STL\\MetraMesh.stl"));
    EXPECT_EQ(imports[0]->unit, 2); // no "LengthUnit" value
    EXPECT_EQ(imports[0]->firstFlag, 0);
    EXPECT_EQ(imports[0]->secondFlag, 1);
    // The panel is declared after the fixture and so destroyed before it; the pointer is cleared
    // while the panel still exists.
    lusko.app.m_pMainWnd = nullptr;
}

TEST(LuskoPackets, NoFrameWhileTheLinkIsDownAndALostMeasurementKeepsItsName) {
    Lusko lusko;
    // Without a logon the link test fails before the pose is even looked at.
    EXPECT_FALSE(lusko.instrument.FrameUpdateToOV({254, 0, 0}, {0, 0, 1}));
    // Not connected: the send fails, the measurement reports it and the name stays.
    EXPECT_FALSE(lusko.instrument.MeasurementToOV({1, 2, 3}, {0, 0, 1}, CStringArray()));
    EXPECT_EQ(lusko.instrument.m_targetName, CString("P1"));
    // Without a main window the fields stand in, and the name steps without a dialog to show it.
    ASSERT_EQ(lusko.instrument.Logon(), 1);
    lusko.instrument.m_collectionName = "Fields";
    EXPECT_TRUE(lusko.instrument.MeasurementToOV({1, 2, 3}, {0, 0, 1}, CStringArray()));
    const auto measurements = lusko.received<OVIPMeasurement>(1);
    ASSERT_EQ(measurements.size(), 1u);
    EXPECT_EQ(measurements[0]->collection, CString("Fields"));
    // Still "P1", since the failed measurement before the logon did not use the name up.
    EXPECT_EQ(measurements[0]->target, CString("P1"));
}

// Four points with a block size of three: the third completes the block and sends it, the fourth
// starts the next, and a direct call sends that unfinished block.
TEST(LuskoPackets, TheBlockLeavesAtItsSizeAndIsReused) {
    Lusko lusko;
    NamesPanel panel;
    panel.collection = "Coll";
    panel.cloud = "Cloud 7";
    lusko.app.m_pMainWnd = &panel;
    ASSERT_EQ(lusko.instrument.Logon(), 1);
    lusko.instrument.m_cloudBlockSize = 3;
    std::vector<bool> sent;
    for (int i = 0; i < 4; ++i) {
        OVIPCloudBlockPt point{double(i), 0, 0, 0};
        // Starts as true, so a false afterwards proves that the method wrote it.
        bool wasSent = true;
        lusko.instrument.AddScannerCloudPtAndCheckForSend(point, wasSent);
        sent.push_back(wasSent);
    }
    EXPECT_EQ(sent, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(lusko.instrument.m_pCloud->GetPointCount(), 1u);
    EXPECT_NE(lusko.instrument.SendCloudToOV(), 0);
    EXPECT_EQ(lusko.instrument.m_pCloud->GetPointCount(), 0u);
    const auto clouds = lusko.received<OVIPCloud>(2);
    ASSERT_EQ(clouds.size(), 2u);
    EXPECT_EQ(clouds[0]->points.size(), 3u);
    EXPECT_EQ(clouds[0]->cloudName, CString("Cloud 7"));
    EXPECT_EQ(clouds[1]->points.size(), 1u);
    // The fourth point, with x = 3, is the only one in the second packet, so nothing of the first
    // block was left in the reused object.
    EXPECT_EQ(clouds[1]->points[0].x, 3.0);
    // Sending copied the panel's cloud name into the instrument's field.
    EXPECT_EQ(lusko.instrument.m_cloudName, CString("Cloud 7"));
    lusko.app.m_pMainWnd = nullptr;
}

// Calls the handlers directly, first without a main window and then with a panel. A logon is
// needed only for the last part, where the answer has to travel to the host.
TEST(LuskoRequests, SignOnGroupTargetAndScanPerimeter) {
    Lusko lusko;
    OVIPGroupTarget early;
    early.collection = "C";
    early.group = "G";
    early.target = "T";
    // With no dialog the request is refused and the target keeps its starting name instead of
    // taking "T".
    EXPECT_EQ(lusko.instrument.OnOVIPGroupTarget(early), 0);
    EXPECT_EQ(lusko.instrument.m_targetName, CString("P1"));
    NamesPanel panel;
    lusko.app.m_pMainWnd = &panel;
    lusko.instrument.OnOVIPGroupTarget(early);
    EXPECT_EQ(panel.group, CString("G"));
    EXPECT_EQ(lusko.instrument.m_targetName, CString("T"));
    // The third argument is the index that the instrument stores; the name goes to both the field
    // and the panel.
    OVIPSignOn signOn(7, "Coll", 3, 48.0, "Lusko");
    lusko.instrument.OnOVIPSignOn(signOn);
    EXPECT_EQ(lusko.instrument.m_instIndex, 3);
    EXPECT_EQ(lusko.instrument.m_signOnInstrument, CString("Lusko"));
    EXPECT_EQ(panel.instrumentShown, CString("Lusko"));
    lusko.app.m_pMainWnd = nullptr;

    ASSERT_EQ(lusko.instrument.Logon(), 1);
    OVIPScanPerimeter perimeter;
    lusko.instrument.OnOVIPScanPerimeter(perimeter);
    const auto completed = lusko.received<OVIPProcessCompleted>(1);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]->code, 3);
}

// Reads the unit before and after the value exists. The registry is read again on each call, so
// the change shows at once.
TEST(LuskoUnitsFromRegistry, LengthUnitUnderTheUsersKey) {
    const ScratchEnvironment environment;
    EXPECT_EQ(OVLusko::GetVXElementsUnits(), 2);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Creaform\\VXelements\\Options", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string text = u"3";
    // The size is in bytes and includes the terminating zero: two UTF-16 units, 4 bytes.
    RegSetValueExW(key, u"LengthUnit", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    // The text "3" picks entry 3 of the unit table, which is 4.
    EXPECT_EQ(OVLusko::GetVXElementsUnits(), 4);
}

TEST(LuskoStlPath, ExtensionAppendedUnlessThePathEndsInIt) {
    EXPECT_EQ(OVLusko::StlPathWithExtension("c:\\STL\\Mesh"), CString("c:\\STL\\Mesh.stl"));
    EXPECT_EQ(OVLusko::StlPathWithExtension("c:\\STL\\Mesh.stl"), CString("c:\\STL\\Mesh.stl"));
    // A ".stl" in a folder name neither prevents the extension nor causes a second one; the next
    // line has the same folder with a bare file name.
    EXPECT_EQ(OVLusko::StlPathWithExtension("c:\\a.stl\\Mesh.stl"), CString("c:\\a.stl\\Mesh.stl"));
    EXPECT_EQ(OVLusko::StlPathWithExtension("c:\\a.stl\\m"), CString("c:\\a.stl\\m.stl"));
    // Upper case does not count as the extension, so another is appended.
    EXPECT_EQ(OVLusko::StlPathWithExtension("c:\\Mesh.STL"), CString("c:\\Mesh.STL.stl"));
}

} // namespace
