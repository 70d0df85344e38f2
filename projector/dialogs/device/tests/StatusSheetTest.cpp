// The status sheet as a person uses it, through the export, against the simulated projector behind the
// real projector class, on a manual clock.
#include "projector/casmir/Exports.h"
#include "projector/control/IProjectorControl.h"
#include "projector/dialogs/device/tests/SheetTesting.h"
#include "sim/projector/CommandCounts.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace Quorix::Device::Projector {
namespace {

using Calibration::Testing::DriveExport;
using Calibration::Testing::Driven;
using Calibration::Testing::Expect;
using tvx::DialogDriver;
using namespace Testing;

constexpr BYTE kStatusAddress = 1;

// Opens one simulated device for each test and runs the sheet on it. Tests that need several
// firmware versions build their own port and projector instead; m_projector then stays null.
class StatusSheetTest : public ::testing::Test {
protected:
    void open(unsigned firmware) {
        ASSERT_TRUE(m_port.AddDevice(kStatusAddress, firmware));
        m_projector = OpenProjectorControl()->Open(kStatusAddress, &m_port);
        ASSERT_NE(m_projector, nullptr);
        // Drops the commands sent while opening, so that later counts hold only what the sheet
        // sends.
        m_port.TakeEvents();
    }
    void TearDown() override {
        if (m_projector != nullptr) {
            m_projector->Release();
        }
    }
    // Events are not cleared here, so they add up over several runs unless a test takes them.
    Driven drive(std::vector<DialogDriver::Step> steps, WORD language = 0) {
        return DriveExport(
            std::move(steps), [&] { return ProjectorStatusDialog(m_projector, language, nullptr); },
            &m_clock);
    }
    // A step that sets a device value.
    DialogDriver::Step device(const std::string& name, std::uint64_t value) {
        // Name and value are captured by copy, because the step runs after this function has
        // returned. An empty string reports success and any other text a failure.
        return DialogDriver::Do("device " + name, [this, name, value](tvx::driver::PersonActions&) {
            return m_port.Set(kStatusAddress, name, value) ? std::string() : "unknown " + name;
        });
    }

    // The port refers to this clock and the driver waits on it, so device time and sheet time move
    // together. It must be declared before m_port.
    tvx::ManualClock m_clock{1000};
    Sim::Projector::SimulatedPort m_port{m_clock};
    IProjector* m_projector = nullptr;
};

// Ten seconds on each page at firmware 217: the page's own commands by byte, its first poll included.
// Every run starts on Common, which polls once when it is made.
TEST_F(StatusSheetTest, EachPagePollsAtItsPeriod) {
    open(217);
    struct Case {
        int page;
        std::map<BYTE, unsigned> counts; // besides the status polls (0x01) before each exchange
    };
    // Page 0 polls at once and then every second: 1 + 10 = 11. Page 1 does the same every 100 ms:
    // 1 + 100 = 101. Page 2 has the same period but waits for its first tick, which gives 100. The
    // single 0x10 in the other rows is the poll of the Common page that every run starts on.
    const Case cases[] = {
        {0, {{0x10, 11}}},
        {1, {{0x10, 1}, {0x02, 101}}},
        {2, {{0x10, 1}, {0x00, 2}, {0x03, 100}}}, // Stop on entering and at cancel
        {3, {{0x10, 1}, {0x05, 40}}},
        {4, {{0x10, 1}, {0x05, 42}, {0x11, 21}}}, // the projector asks the extended status again
        {5, {{0x10, 1}, {0x12, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The extra 50 ms put the poll due at 10000 ms inside the wait, and end it before another
        // could fall due.
        const Driven run = drive({Tab(c.page), DialogDriver::Line("wait 10050")});
        EXPECT_EQ(run.failures, 0);
        EXPECT_EQ(run.result, 1);
        // Taking the events empties the list, so each case counts from zero.
        std::map<BYTE, unsigned> counts = Sim::Projector::CountCommands(m_port.TakeEvents());
        counts.erase(0x01);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(StatusSheetTest, TheTrackingPageStopsTheDeviceOnEnteringAndLeaving) {
    open(215);
    unsigned stopsAfterEntering = 0;
    const Driven run = drive({Tab(2),
                              Expect("entered",
                                     [&](tvx::driver::PersonActions&) {
                                         // Read without taking the events, so the count at the end
                                         // of the test still includes this first Stop. Indexing
                                         // the map gives 0 when no Stop was sent.
                                         stopsAfterEntering =
                                             Sim::Projector::CountCommands(m_port.Events())[0x00];
                                     }),
                              Tab(0)});
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(stopsAfterEntering, 1u);
    // The total for the run: one Stop on entering and one on changing to page 0. Closing the sheet
    // from there adds none.
    EXPECT_EQ(Sim::Projector::CountCommands(m_port.Events())[0x00], 2u);
}

TEST_F(StatusSheetTest, StartSendsTheTypedSearchClamped) {
    struct Case {
        unsigned firmware;
        std::vector<std::string> typing;
        BYTE command, colour, filter, intensity, factor, mode;
        std::uint16_t samples;
    };
    // Firmware 212 and 214 are sent command 0x22 and firmware 215 command 0x23. The last row goes
    // over the ranges: factor 300 becomes 255, samples 70000 become 65535, and intensity 50
    // percent becomes 0x7F. Fields left untyped are expected as 0.
    const Case cases[] = {
        {212, {"type 1101 1.5", "type 1102 -2", "type 1104 0.5", "type 1105 3000"}, 0x22, 0, 0, 0, 0, 0, 0},
        {214, {"type 1101 1.5", "select 1001 2", "type 1106 7"}, 0x22, 2, 7, 0, 0, 0, 0},
        {215,
         {"type 1109 50", "select 1001 3", "type 1106 3", "type 1107 300", "type 1108 70000",
          "select 1002 2"},
         0x23,
         3,
         3,
         0x7F,
         255,
         2,
         65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        // Firmware is fixed when a device is added, so each case needs a fresh port. It shares the
        // fixture's clock, which the driver advances.
        Sim::Projector::SimulatedPort port(m_clock);
        ASSERT_TRUE(port.AddDevice(kStatusAddress, c.firmware));
        IProjector* projector = OpenProjectorControl()->Open(kStatusAddress, &port);
        ASSERT_NE(projector, nullptr);
        // The tab has to come first, because ids such as 1101 occur on several pages and mean the
        // field on the active one.
        std::vector<DialogDriver::Step> steps{Tab(2)};
        for (const std::string& line : c.typing) {
            steps.push_back(DialogDriver::Line(line));
        }
        steps.push_back(DialogDriver::Line("click 1031"));
        const Driven run = DriveExport(
            std::move(steps), [&] { return ProjectorStatusDialog(projector, 0, nullptr); }, &m_clock);
        EXPECT_EQ(run.failures, 0) << (run.errors.empty() ? "" : run.errors.front());
        std::optional<Sim::Projector::SearchRequest> search;
        // The device is looked at after the sheet has closed. The Stop sent on leaving the page
        // does not erase the last search.
        port.Inspect(kStatusAddress,
                     [&](const Sim::Projector::SimulatedDevice& d) { search = d.LastSearch(); });
        ASSERT_TRUE(search.has_value());
        EXPECT_EQ(search->command, c.command);
        EXPECT_EQ(search->colour, c.colour);
        EXPECT_EQ(search->filter, c.filter);
        EXPECT_EQ(search->intensity, c.intensity);
        EXPECT_EQ(search->factor, c.factor);
        EXPECT_EQ(search->samples, c.samples);
        EXPECT_EQ(search->mode, c.mode);
        // The only row that types all four of these values.
        if (c.firmware == 212) {
            EXPECT_NEAR(search->phi, 1.5, 0.01);
            EXPECT_NEAR(search->theta, -2.0, 0.01);
            EXPECT_NEAR(search->radius, 0.5, 0.01);
            EXPECT_EQ(search->timeoutMs, 3000u);
        }
        // Released before the local port goes out of scope.
        projector->Release();
    }
}

TEST_F(StatusSheetTest, InputsFollowTheFirmwareAndTheGermanStartGivesWay) {
    for (const unsigned firmware : {212u, 213u, 215u}) {
        SCOPED_TRACE(firmware);
        Sim::Projector::SimulatedPort port(m_clock);
        ASSERT_TRUE(port.AddDevice(kStatusAddress, firmware));
        IProjector* projector = OpenProjectorControl()->Open(kStatusAddress, &port);
        ASSERT_NE(projector, nullptr);
        // Language 7 is German, so the button first carries the resource text "Starten". The first
        // poll comes after 100 ms and replaces it with the text from EnabledInputs, which is
        // "Start" whatever the language.
        const Driven run = DriveExport(
            {Tab(2),
             Expect("first poll not yet",
                    [](tvx::driver::PersonActions& d) { EXPECT_EQ(PageText(d.Dialog(), 1031), u"Starten"); }),
             DialogDriver::Line("wait 100"),
             Expect("polled",
                    [&](tvx::driver::PersonActions& d) {
                        const HWND s = d.Dialog();
                        EXPECT_EQ(PageText(s, 1031), u"Start");
                        for (const int id : {1101, 1102, 1104, 1105}) {
                            EXPECT_TRUE(PageEnabled(s, id)) << id;
                        }
                        for (const int id : {1001, 1106}) {
                            // Open from firmware 213, the same limit as in the rules test.
                            EXPECT_EQ(PageEnabled(s, id), firmware > 212) << id;
                        }
                        for (const int id : {1107, 1108, 1109, 1002}) {
                            // Open from firmware 215 only.
                            EXPECT_EQ(PageEnabled(s, id), firmware > 214) << id;
                        }
                        EXPECT_EQ(PageCheck(s, 1085),
                                  BST_CHECKED); // the idle device reports a finished search
                    })},
            [&] { return ProjectorStatusDialog(projector, 7, nullptr); }, &m_clock);
        EXPECT_EQ(run.failures, 0);
        projector->Release();
    }
}

TEST_F(StatusSheetTest, RemoteKeysLightTheirButtons) {
    open(215);
    const auto key = [this](BYTE code) {
        return DialogDriver::Do("key", [this, code](tvx::driver::PersonActions&) {
            return m_port.Key(kStatusAddress, code, 6) ? std::string() : std::string("refused");
        });
    };
    // Checks the whole set of four buttons at every step, so that a light left behind by an
    // earlier key fails too. 1030 and 1072 are never expected to be lit here.
    const auto lit = [](std::vector<int> ids, std::u16string code) {
        return Expect("lit", [ids, code](tvx::driver::PersonActions& d) {
            for (const int id : {1030, 1035, 1042, 1072}) {
                EXPECT_EQ(PagePushed(d.Dialog(), id), std::find(ids.begin(), ids.end(), id) != ids.end())
                    << id;
            }
            // The text shows the last key pressed, not the one held now: after the release it
            // still reads 12 while no button is lit.
            EXPECT_EQ(PageText(d.Dialog(), 1102), code);
        });
    };
    // Each 100 ms wait lets one poll of the page pass. The 300 ms wait covers three more polls
    // with key 5 still down, where the light must stay. Key 12 then moves it to 1042, since 1030 +
    // 12 = 1042.
    const Driven run =
        drive({Tab(1), key(5), DialogDriver::Line("wait 100"), lit({1035}, u"5"),
               DialogDriver::Line("wait 300"), lit({1035}, u"5"), key(12), DialogDriver::Line("wait 100"),
               lit({1042}, u"12"), key(0xFE), DialogDriver::Line("wait 100"), lit({}, u"12")});
    EXPECT_EQ(run.failures, 0);
}

TEST_F(StatusSheetTest, MainboardVersionGatesAndSystemError) {
    open(215);
    struct Case {
        unsigned version;
        unsigned systemError;
        const char16_t* shownVersion;
        WPARAM ok;
        bool colours;
        bool currents;
    };
    const Case cases[] = {{0x21, 1, u"2.1", BST_INDETERMINATE, false, false},
                          {0x30, 2, u"3.0", BST_UNCHECKED, true, false},
                          {0x33, 0, u"3.3", BST_CHECKED, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The device values are set before the tab is chosen, because the page polls as soon as it
        // is entered and the check follows without a wait.
        const Driven run = drive(
            {device("mainboard.version", c.version), device("mainboard.systemError", c.systemError),
             device("mainboard.redLaserTime", 0), Tab(4), Expect("shown", [&](tvx::driver::PersonActions& d) {
                 const HWND s = d.Dialog();
                 EXPECT_EQ(PageText(s, 1101), c.shownVersion);
                 EXPECT_EQ(PageCheck(s, 1083), c.ok);
                 EXPECT_EQ(PageCheck(s, 1086), c.colours ? BST_CHECKED : BST_UNCHECKED);
                 // The current field is filled only when the version opens the currents; otherwise
                 // it stays empty.
                 EXPECT_EQ(PageText(s, 1115).empty(), !c.currents);
                 EXPECT_EQ(PageText(s, 1106), u"0");
                 EXPECT_EQ(PageText(s, 1107), u""); // no red laser time: its temperature stays
                 EXPECT_EQ(PageText(s, 1109), u"30.00 (31.00)");
             })});
        EXPECT_EQ(run.failures, 0);
    }
    // Version 0x1F is below the sensor gate, so 1103 stays empty while 1102 is still filled. The
    // system error of 0 and the laser time of 0 remain on the device from the last case above.
    const Driven basic =
        drive({device("mainboard.version", 0x1F), Tab(4), Expect("basic", [](tvx::driver::PersonActions& d) {
                   const HWND s = d.Dialog();
                   EXPECT_EQ(PageText(s, 1101), u"1.15");
                   EXPECT_EQ(PageCheck(s, 1081), BST_CHECKED);
                   EXPECT_EQ(PageCheck(s, 1082), BST_CHECKED);
                   EXPECT_EQ(PageText(s, 1102), u"80");
                   EXPECT_EQ(PageText(s, 1103), u"");
               })});
    EXPECT_EQ(basic.failures, 0);
}

TEST_F(StatusSheetTest, ChecksumsAndTheWatchdogSet) {
    open(215);
    // The checksums are set before page 5 is entered, whose first poll reads them. The value 0x1F
    // also shows the padding to eight digits. The run then moves to page 3, because the 1031 to be
    // clicked is the one there.
    const Driven run =
        drive({device("bootloaderChecksum", 0xABCDEF12), device("projectionChecksum", 0x1F), Tab(5),
               Expect("checksums",
                      [](tvx::driver::PersonActions& d) {
                          EXPECT_EQ(PageText(d.Dialog(), 1101), u"ABCDEF12");
                          EXPECT_EQ(PageText(d.Dialog(), 1109), u"0000001F");
                      }),
               Tab(3), DialogDriver::Line("click 1031")});
    EXPECT_EQ(run.failures, 0);
    bool sent = false;
    // Polls surround the command, so all events are searched. The comparison covers length as well
    // as content: exactly seven bytes, a 4 followed by six zeros.
    for (const Sim::Projector::PortEvent& e : m_port.Events()) {
        sent = sent || (e.call && e.call->sent == std::vector<BYTE>{4, 0, 0, 0, 0, 0, 0});
    }
    EXPECT_TRUE(sent);
}

} // namespace
} // namespace Quorix::Device::Projector
