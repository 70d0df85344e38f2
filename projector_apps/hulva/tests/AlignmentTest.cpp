// The alignment operations against the simulated component, with the reports the host receives.
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/Clock.h"
#include "projector_apps/hulva/HulvaFiles.h"
#include "projector_apps/hulva/tests/HulvaAppFixture.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tvx::testing::HulvaAppTest;
namespace lg = tvx::sim::laserguide;

// Limit given to both waits on the host in this file, the closing report's in received() and the
// element list's after an alignment. A frame that doesn't come within it fails the check and
// doesn't hang the run.
constexpr tvx::sim::Millis kBound{10000};

// The application logged on to the simulated host; the reports of one step are those the host
// receives before a closing report.
class AlignmentTest : public HulvaAppTest {
protected:
    // Order matters: the base set-up comes first, the host must be running before its port can go
    // into the command line, and the logon needs both. The manual clock goes in last, so the logon
    // still runs on the clock in place before it. If the logon assertion fails, m_scoped stays
    // empty.
    void SetUp() override {
        HulvaAppTest::SetUp();
        m_host = std::make_unique<tvx::sim::OrvalisHost>(tvx::sim::HostConfig{});
        m_app.m_pInstrument->m_commandLine = {true, "127.0.0.1", m_host->Port(), 0};
        ASSERT_TRUE(m_app.m_pInstrument->Logon());
        lg::Scene scene;
        // Six targets named T1 to T6, 10 apart in x, while y cycles through 0, 5 and 10 so that
        // they don't all lie on one line. For i = 4 this gives T5 at (40, 5, 0).
        for (int i = 0; i < 6; ++i) {
            scene.targets.push_back({"T" + std::to_string(i + 1), {10.0 * i, 5.0 * (i % 3), 0.0}});
        }
        lg::LaserGuideSim::Instance().SetScene(scene);
        m_scoped.emplace(m_clock);
    }
    // Undoes SetUp in reverse: the clock first, then the host, then the base. Both resets do
    // nothing on an empty member, so this also works after a set-up that stopped halfway.
    void TearDown() override {
        m_scoped.reset();
        m_host.reset();
        HulvaAppTest::TearDown();
    }
    // The frames the host received since the last look, up to a closing report.
    std::vector<tvx::sim::HostFrame> received() {
        // The marker goes out on the same connection after everything the test caused, so once the
        // host lists it, the earlier frames are listed too. This replaces a fixed sleep.
        CStringArray none;
        EXPECT_NE(m_app.m_pInstrument->SendReport("END", "", none), 0);
        // Start of the search for the next report. It moves one past each report found, so the
        // loop goes through reports of the test itself until it meets the marker.
        std::size_t after = m_seen;
        while (const std::optional<std::size_t> at =
                   m_host->WaitForReceived("OVIPInstReportItem", after, kBound)) {
            after = *at + 1;
            const auto* item = dynamic_cast<const OVIPInstReportItem*>(m_host->Frames()[*at].packet.get());
            // The title arrives with a time in brackets behind it, so only its beginning can be
            // compared.
            if (item->title.str().rfind("END (", 0) == 0) {
                break;
            }
        }
        // Taken only after the marker has come in; an earlier copy could lack the last frames.
        const std::vector<tvx::sim::HostFrame> frames = m_host->Frames();
        std::vector<tvx::sim::HostFrame> out;
        // After the loop above, the marker sits at after - 1, and the condition i + 1 < after
        // leaves it out. With m_seen = 4 and the marker at index 7, after is 8 and frames 4, 5 and
        // 6 are looked at.
        for (std::size_t i = m_seen; i + 1 < after; ++i) {
            // The indexes run over the host's whole list, which also holds frames of the other
            // direction; those are skipped here.
            if (frames[i].direction == tvx::sim::HostFrame::Direction::received) {
                out.push_back(frames[i]);
            }
        }
        // The next look starts behind this marker, so a frame is handed out once.
        m_seen = after;
        return out;
    }
    // Title and lines of every report since the last look, the title's time cut off.
    std::vector<std::string> reports() {
        std::vector<std::string> out;
        // received() moves the mark for all kinds of frames. Completion codes that came in the
        // same stretch are dropped here, and a later completions() can't find them, so a step can
        // be checked with one of the two but not both.
        for (const tvx::sim::HostFrame& frame : received()) {
            const auto* item = dynamic_cast<const OVIPInstReportItem*>(frame.packet.get());
            if (item == nullptr) {
                continue;
            }
            // The time differs from run to run, so the title is cut at " (". A title without it
            // stays whole, because substr with npos takes everything. Lines follow behind bars, as
            // in "Alignment Results|Targets: 6|RMS: 0.0000|Max: 0.0000".
            std::string text = item->title.str().substr(0, item->title.str().find(" ("));
            for (const CString& line : item->lines) {
                text += "|";
                text += line.str();
            }
            out.push_back(text);
        }
        return out;
    }
    // The completion codes the host received since the last look.
    std::vector<int> completions() {
        std::vector<int> out;
        for (const tvx::sim::HostFrame& frame : received()) {
            // One entry per packet, in order of arrival, so a request that was answered twice
            // shows up as two codes.
            if (const auto* done = dynamic_cast<const OVIPProcessCompleted*>(frame.packet.get())) {
                out.push_back(done->code);
            }
        }
        return out;
    }
    // A target file of the scene's targets at their true beam positions.
    std::string targetFile(std::size_t count) {
        // count must not exceed the number of targets in the scene, since the index isn't checked.
        // Target numbers in the file start at 1. As the beams are computed from the scene itself,
        // a registration on this file has no residual error.
        std::string text;
        const lg::Scene& scene = lg::LaserGuideSim::Instance().GetScene();
        for (std::size_t i = 0; i < count; ++i) {
            const auto& p = scene.targets[i].position;
            const lg::Beam beam = scene.BeamOf(p);
            text += hulva::TargetLine(static_cast<int>(i + 1), beam.x, beam.y, Vector(p[0], p[1], p[2]));
            text += "\r\n";
        }
        return text;
    }
    // The component calls without the GetResultText ones, which would otherwise clutter the
    // expected lists. Tests that compare the whole list step by step rely on calls() giving just
    // what is new since the last look.
    std::vector<std::string> methods() {
        std::vector<std::string> out;
        for (const std::string& call : calls()) {
            if (call.rfind("GetResultText", 0) != 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    // A pointer, so that the host can start after the base set-up and stop before the base
    // tear-down.
    std::unique_ptr<tvx::sim::OrvalisHost> m_host;
    // Index in the host's frame list of the first frame not yet looked at; moved by received()
    // alone.
    std::size_t m_seen = 0;
    tvx::ManualClock m_clock; // the transforms reader's waits pass at once
    std::optional<tvx::ScopedClock> m_scoped;
};

TEST_F(AlignmentTest, AutoAlignRefusals) {
    write("C/Jobs/empty.txt", "");
    // The content is a good target file, so the refusal can come only from the upper-case
    // extension.
    write("C/Jobs/upper.TXT", targetFile(6));
    // A name followed by three numbers is what earns the extra hint about an ascii export;
    // words.txt gets the same report without it.
    write("C/Jobs/export.txt", "T1 1 2 3\r\n");
    write("C/Jobs/words.txt", "hello\r\n");
    struct Case {
        const char* path;
        std::vector<std::string> reports;
    };
    // The name checks come before the file is opened: a path without folder or without extension
    // is reported as not openable, a wrong extension with its own text. A well-formed path to a
    // missing or empty file is refused without a report, hence the two empty lists.
    const Case cases[] = {
        {"", {"No Target File Specified|Attempted Alignment, no Target File"}},
        {"wing.txt", {"Could Not Open Target File|wing.txt invalid Target File"}},
        {"C:\\Jobs\\wing", {"Could Not Open Target File|C:\\Jobs\\wing invalid Target File"}},
        {"C:\\Jobs\\upper.TXT",
         {"Could not Open Target File, must be '*.txt'|C:\\Jobs\\upper.TXT invalid Target File"}},
        {"C:\\Jobs\\missing.txt", {}},
        {"C:\\Jobs\\empty.txt", {}},
        {"C:\\Jobs\\export.txt",
         {"Bad File Format for Alignment|Wrong File Format, 'C:\\Jobs\\export.txt'|It looks like the file is "
          "an ascii export from OV."}},
        {"C:\\Jobs\\words.txt", {"Bad File Format for Alignment|Wrong File Format, 'C:\\Jobs\\words.txt'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(m_app.AutoAlign(c.path));
        EXPECT_EQ(reports(), c.reports);
        // A refusal must come before the component is touched, so even SetTargetFile may not
        // appear.
        EXPECT_EQ(methods(), std::vector<std::string>{});
    }
}

TEST_F(AlignmentTest, AutoAlignRegistersReportsAndReadsTheTransform) {
    std::filesystem::create_directories(m_root / "C/ProgramData/AGS/LaserGuideSDK/TARGETS");
    // The filler line behind the six targets must not count as a target: the report below still
    // says 6.
    write("C/Jobs/wing.txt", targetFile(6) + hulva::kTargetFillerLine + "\r\n");
    ASSERT_TRUE(m_app.AutoAlign("C:\\Jobs\\wing.txt"));
    const std::vector<std::string> made = methods();
    // Stops the test here if the count is off, because the next lines index all four entries.
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0], R"(SetTargetFile ["C:\\Jobs\\wing.txt"])");
    EXPECT_EQ(made[1], R"(RunAutoAlign [1,"C:\\Jobs\\wing.txt","",1,0])");
    // Only the method name is compared, so its arguments are free to differ.
    EXPECT_EQ(made[2].rfind("GetFigureOfMerit", 0), 0u);
    EXPECT_EQ(made[3], R"(WriteFigureOfMerit ["C:\\Jobs\\AG_FigureOfMerit.txt"])");
    // Both errors are zero because targetFile() wrote the true beam positions.
    EXPECT_EQ(reports(), std::vector<std::string>{"Alignment Results|Targets: 6|RMS: 0.0000|Max: 0.0000"});
    EXPECT_EQ(read("C/Jobs/AG_FigureOfMerit.txt"), "Targets: 6\nRMS: 0.0000\nMax: 0.0000\n");
    // Searches from frame 0, as reports() may already have moved past this packet.
    EXPECT_TRUE(m_host->WaitForReceived("OVIPNetworkElementList", 0, kBound));

    // A failed registration: no report, no figure-of-merit file, no transforms read.
    std::filesystem::remove(m_root / "C/Jobs/AG_FigureOfMerit.txt");
    // Three targets are too few for the registration, so RunAutoAlign itself reports failure.
    write("C/Jobs/few.txt", targetFile(3));
    EXPECT_FALSE(m_app.AutoAlign("C:\\Jobs\\few.txt"));
    // RunAutoAlign being the last call shows that neither figure-of-merit call was made after it.
    EXPECT_EQ(methods().back(), R"(RunAutoAlign [1,"C:\\Jobs\\few.txt","",1,0])");
    EXPECT_EQ(reports(), std::vector<std::string>{});
    // The first run's file was removed above; one found here could come only from the failed run.
    EXPECT_FALSE(std::filesystem::exists(m_root / "C/Jobs/AG_FigureOfMerit.txt"));

    // A failed figure of merit: no report, the rest as always.
    lg::LaserGuideSim::Instance().SetFault("GetFigureOfMerit", lg::Fault{11, S_OK, true});
    // The fault keeps S_OK and changes just the result code, so the call works at COM level.
    // AutoAlign still returns true, since the registration itself succeeded.
    EXPECT_TRUE(m_app.AutoAlign("C:\\Jobs\\wing.txt"));
    EXPECT_EQ(methods().back(), R"(WriteFigureOfMerit ["C:\\Jobs\\AG_FigureOfMerit.txt"])");
    EXPECT_EQ(reports(), std::vector<std::string>{});

    // A COM failure fails the alignment.
    lg::LaserGuideSim::Instance().SetFault("RunAutoAlign", lg::Fault{std::nullopt, E_FAIL, true});
    // Here the HRESULT itself is a failure, and in RunAutoAlign, the step on which the outcome
    // depends.
    EXPECT_FALSE(m_app.AutoAlign("C:\\Jobs\\wing.txt"));
}

// A newline at the end closes the last line and adds no empty one, while leading and doubled
// newlines do give empty lines: "a\n" is one line, "a\n\nb" is three.
TEST(HulvaSplitLines, FigureOfMeritLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb", {"a", "b"}}, {"a\n", {"a"}}, {"\na", {"", "a"}}, {"a", {"a"}}, {"a\n\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const CString& line : hulva::SplitLines(c.text)) {
            got.push_back(line.str());
        }
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

// Adds one calibration set named CAL1 with the given number of default points; only their count
// matters to the callers. The raw pointers go to the packet and nothing here deletes them, so a
// caller mustn't either.
void addCalibration(OVIPProjectorCAL& packet, std::size_t points) {
    auto* tool = new ProjectorToolCal;
    tool->name = "CAL1";
    for (std::size_t i = 0; i < points; ++i) {
        tool->points.Add(new ProjectorToolCalPoint);
    }
    packet.tools.Add(tool);
}

TEST(HulvaManualAlign, PointCountBeforeAnyDialog) {
    tvx::testing::SteeringApp app;
    struct Case {
        std::size_t points;
        const char* box;
    };
    // Both sides of each limit: 3 is refused and 4 accepted, 24 accepted and 25 refused.
    const Case cases[] = {
        {3, "Must have at least 4 points in Cal Set CAL1\nOlder projectors require 6 targets. Consult your "
            "Aligned Vision rep."},
        {4, nullptr},
        {24, nullptr},
        {25, "Must have 24 or fewer points in Cal Set CAL1\nOlder projectors require 6 targets. Consult your "
             "Aligned Vision rep."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Boxes and runs gather across cases, so both are emptied for the counts below to belong
        // to one case.
        tvx::MessageSink::Instance().ClearRecords();
        app.runs.clear();
        OVIPProjectorCAL packet;
        addCalibration(packet, c.points);
        // The result is false in all four cases, so it can't tell a refusal from a cancelled
        // dialog; the recorded runs and message boxes do.
        EXPECT_FALSE(app.ManualAlign(packet)); // cancelled, or refused
        const std::vector<tvx::MessageBoxRecord> boxes = tvx::MessageSink::Instance().Records();
        if (c.box == nullptr) {
            EXPECT_EQ(app.runs.size(), 1u);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        EXPECT_TRUE(app.runs.empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, "Target Requirement");
        EXPECT_EQ(boxes[0].type, 0x50040u);
    }
}

TEST_F(AlignmentTest, ImportOfTheHostExport) {
    OVHulvaProjector& inst = *m_app.m_pInstrument;
    // The line "0 0 0 0" is what marks this as a target file. The similar "0 1 0 0" in export.txt
    // below is taken as a point named 0.
    write("C/Jobs/av.txt", "T1 1 2 3\r\n0 0 0 0\r\n");
    write("C/Jobs/none.txt", "only words\r\n\r\n");
    // Five lines of which "bad line" is skipped without a report; the remaining four are just
    // enough for the steering's minimum of 4 points.
    write("C/Jobs/export.txt", "T1 1 2 3\r\nbad line\r\n0 1 0 0\r\nT3 4 5 6\r\nT4 7 8 9\r\n");
    struct Case {
        const char* path;
        std::vector<std::string> reports;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"C:\\Jobs\\missing.txt",
         {"Error Opening Manual Cal ASCII File|Could Not Open File C:\\Jobs\\missing.txt"},
         {}},
        {"C:\\Jobs\\av.txt",
         {"Attempting to use an OV ASCII export file, but file is an AV Target File.|File is an AV Target "
          "File, "
          "not exported points, 'C:\\Jobs\\av.txt'"},
         {}},
        {"C:\\Jobs\\none.txt",
         {"No Targets found in ASCII File|No valid Targets found in 'C:\\Jobs\\none.txt'"},
         {}},
        {"C:\\Jobs\\export.txt", {}, {" T1@1 0@1 T3@1 T4@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_app.runs.clear();
        // Emptied per case, because an import picks a file name only when none is set.
        inst.AutoAlignFile = "";
        EXPECT_FALSE(inst.ImportManualAlignFile(c.path)); // the steering is cancelled
        EXPECT_EQ(reports(), c.reports);
        // A run is recorded as the set's name followed by its points. An import gives no set name,
        // so the text begins with a space.
        EXPECT_EQ(m_app.runs, c.runs);
        // The chosen name is the export's own with "AV_" in front, in the same folder. A refused
        // import leaves the setting empty.
        EXPECT_EQ(inst.AutoAlignFile, c.runs.empty() ? "" : "C:\\Jobs\\AV_export.txt");
    }
    inst.AutoAlignFile = "C:\\Jobs\\kept.txt";
    EXPECT_FALSE(inst.ImportManualAlignFile("C:\\Jobs\\export.txt"));
    EXPECT_EQ(inst.AutoAlignFile, "C:\\Jobs\\kept.txt");

    // Accepted steering on a target file that aligns.
    write("C/Jobs/kept.txt", targetFile(6));
    m_app.answer = IDOK;
    EXPECT_TRUE(inst.ImportManualAlignFile("C:\\Jobs\\export.txt"));
}

TEST_F(AlignmentTest, MeasuredGroupBecomesACalibration) {
    OVHulvaProjector& inst = *m_app.m_pInstrument;
    OVIPMeasGroup empty;
    inst.OnOVIPMeasGroup(empty);
    EXPECT_TRUE(m_app.runs.empty());
    OVIPMeasGroup group;
    // Only the first item carries the name GRP; the run recorded below shows that the set takes
    // its name from that item.
    for (int i = 0; i < 5; ++i) {
        group.items.push_back({CString("P" + std::to_string(i)), CString(i == 0 ? "GRP" : "other"),
                               Vector(i, 2.0 * i, 3.0 * i)});
    }
    inst.OnOVIPMeasGroup(group);
    EXPECT_EQ(m_app.runs, std::vector<std::string>{"GRP P0@1 P1@1 P2@1 P3@1 P4@1"});

    OVIPProjectorCAL packet;
    inst.OnOVIPProjectorCAL(packet);
    EXPECT_EQ(m_app.runs.size(), 1u); // no tool calibration: no steering

    // However the steering ends, the tool calibration is freed once (ASan checks).
    m_app.raise = true;
    EXPECT_THROW(inst.OnOVIPMeasGroup(group), std::runtime_error);
    // Four valid points are needed to get as far as the steering, where the exception is raised.
    write("C/Jobs/export.txt", "T1 1 2 3\r\nT2 4 5 6\r\nT3 7 8 9\r\nT4 1 1 1\r\n");
    EXPECT_THROW(inst.ImportManualAlignFile("C:\\Jobs\\export.txt"), std::runtime_error);
    m_app.raise = false;
}

TEST_F(AlignmentTest, OpCheckKeywords) {
    OVHulvaProjector& inst = *m_app.m_pInstrument;
    write("C/Jobs/a.txt", "PENUP\r\n");
    write("C/Jobs/b.txt", "PENUP\r\n");
    inst.PartName = "C:\\Jobs\\a.txt";
    struct Case {
        const char* command;
        int result;
        std::vector<std::string> calls;
    };
    // The cases run in order and share state. Nextfoo moves from a.txt to b.txt and also shows
    // that the beginning of a command decides; Previous then returns to a.txt. An unknown command
    // does nothing and still gives 1, and Auto Align alone gives 0.
    const Case cases[] = {
        {"Pause", 1, {"StopProjection [1]"}},
        {"Resume", 1, {R"(ProjectFile [1,"C:\\Jobs\\a.txt",0,1,0,0,0])"}},
        {"Current", 1, {R"(ProjectFile [1,"C:\\Jobs\\a.txt",0,1,0,0,0])"}},
        {"Nextfoo", 1, {R"(ProjectFile [1,"C:\\Jobs\\b.txt",0,1,0,0,0])"}},
        {"Previous", 1, {R"(ProjectFile [1,"C:\\Jobs\\a.txt",0,1,0,0,0])"}},
        {"Cross", 1, {"ShowCrossAndRange [1,0,0]"}},
        {"Field Of View", 1, {"StopProjection [1]"}},
        {"Set Part Name C:\\Jobs\\a.txt", 1, {}},
        {"Set Part Name", 1, {}},
        {"Add Patterns to Existing Part", 1, {}},
        {"Make New Part", 1, {}},
        {"Set Auto Align File C:\\Jobs\\wing.txt", 1, {}},
        {"Auto Align", 0, {}},
        {"Manual Align from Exported File C:\\Jobs\\missing.txt", 1, {}},
        {"whatever", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CString command(c.command);
        EXPECT_EQ(inst.OpCheck(command), c.result);
        EXPECT_EQ(methods(), c.calls);
        // Checked inside the loop because Make New Part, the next case, sets the flag to 1.
        if (std::string(c.command) == "Add Patterns to Existing Part") {
            EXPECT_EQ(inst.NewPart, 0);
        }
    }
    EXPECT_EQ(inst.NewPart, 1);
    // "Set Part Name" without a path came last and left the earlier name in place.
    EXPECT_EQ(inst.PartName, "C:\\Jobs\\a.txt");
    EXPECT_EQ(inst.AutoAlignFile, "C:\\Jobs\\wing.txt");
}

TEST_F(AlignmentTest, HostRequestsAreAnsweredOnceWithTheirCodes) {
    OVHulvaProjector& inst = *m_app.m_pInstrument;
    // The accepted import ends with an alignment on this file, so it must succeed for code 2 to be
    // sent.
    write("C/Jobs/kept.txt", targetFile(6));
    write("C/Jobs/export.txt", "T1 1 2 3\r\nT2 4 5 6\r\nT3 7 8 9\r\nT4 1 1 1\r\n");
    inst.AutoAlignFile = "C:\\Jobs\\kept.txt";
    // Each builder returns a function to be run later. The text pointer and the number are
    // captured by value since the builder's parameters are gone by then; inst outlives the table
    // and is held by reference.
    const auto command = [&](const char* text, int result) {
        return [&inst, text, result] {
            CString line(text);
            EXPECT_EQ(inst.OpCheck(line), result) << text;
        };
    };
    const auto calibration = [&](std::size_t points) {
        return [&inst, points] {
            OVIPProjectorCAL packet;
            // Zero points means a packet without any tool calibration, which differs from a
            // calibration without points.
            if (points > 0) {
                addCalibration(packet, points);
            }
            inst.OnOVIPProjectorCAL(packet);
        };
    };
    const auto group = [&](int items) {
        return [&inst, items] {
            OVIPMeasGroup measured;
            for (int i = 0; i < items; ++i) {
                measured.items.push_back({CString("P" + std::to_string(i)), "G", Vector(i, 0, 0)});
            }
            inst.OnOVIPMeasGroup(measured);
        };
    };
    struct Case {
        const char* name;
        INT_PTR steering; // how the beam-steering dialog ends
        std::function<void()> request;
        std::vector<int> codes;
    };
    // Code 2 follows an accepted outcome and 3 a cancelled or refused one; Pause sends none. The
    // whole list is compared, so a missing or second answer fails the case.
    const Case cases[] = {
        {"Auto Align without the main dialog", IDOK, command("Auto Align", 0), {3}},
        {"import of a missing export",
         IDOK,
         command("Manual Align from Exported File C:\\Jobs\\none.txt", 1),
         {3}},
        {"import, steering accepted",
         IDOK,
         command("Manual Align from Exported File C:\\Jobs\\export.txt", 1),
         {2}},
        {"import, steering cancelled",
         IDCANCEL,
         command("Manual Align from Exported File C:\\Jobs\\export.txt", 1),
         {3}},
        {"a command without completion", IDOK, command("Pause", 1), {}},
        {"calibration without tool calibration", IDOK, calibration(0), {3}},
        {"calibration of 3 points", IDOK, calibration(3), {3}},
        {"calibration accepted", IDOK, calibration(4), {2}},
        {"calibration cancelled", IDCANCEL, calibration(4), {3}},
        {"empty group", IDOK, group(0), {3}},
        {"group accepted", IDOK, group(5), {2}},
        {"group cancelled", IDCANCEL, group(5), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the request runs, because the steering dialog ends within that call.
        m_app.answer = c.steering;
        c.request();
        EXPECT_EQ(completions(), c.codes);
    }
}

} // namespace
