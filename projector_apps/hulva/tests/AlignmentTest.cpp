// The alignment operations against the simulated component, with the reports the host receives.
#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/Clock.h"
#include "projector_apps/hulva/HulvaFiles.h"
#include "projector_apps/hulva/tests/HulvaAppFixture.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tvx::testing::HulvaAppTest;
namespace lg = tvx::sim::laserguide;

constexpr tvx::sim::Millis kBound{10000};

// The application logged on to the simulated host; the reports of one step are those the host
// receives before a closing report.
class AlignmentTest : public HulvaAppTest {
protected:
    void SetUp() override {
        HulvaAppTest::SetUp();
        m_host = std::make_unique<tvx::sim::OrvalisHost>(tvx::sim::HostConfig{});
        m_app.m_pInstrument->m_commandLine = {true, "127.0.0.1", m_host->Port(), 0};
        ASSERT_TRUE(m_app.m_pInstrument->Logon());
        lg::Scene scene;
        for (int i = 0; i < 6; ++i) {
            scene.targets.push_back({"T" + std::to_string(i + 1), {10.0 * i, 5.0 * (i % 3), 0.0}});
        }
        lg::LaserGuideSim::Instance().SetScene(scene);
        m_scoped.emplace(m_clock);
    }
    void TearDown() override {
        m_scoped.reset();
        m_host.reset();
        HulvaAppTest::TearDown();
    }
    // Title and lines of every report since the last look, the title's time cut off.
    std::vector<std::string> reports() {
        CStringArray none;
        EXPECT_NE(m_app.m_pInstrument->SendReport("END", "", none), 0);
        std::vector<std::string> out;
        std::size_t after = m_seen;
        while (const std::optional<std::size_t> at =
                   m_host->WaitForReceived("OVIPInstReportItem", after, kBound)) {
            const auto* item = dynamic_cast<const OVIPInstReportItem*>(m_host->Frames()[*at].packet.get());
            after = *at + 1;
            const std::string title = item->title.str().substr(0, item->title.str().find(" ("));
            if (title == "END") {
                break;
            }
            std::string text = title;
            for (const CString& line : item->lines) {
                text += "|";
                text += line.str();
            }
            out.push_back(text);
        }
        m_seen = after;
        return out;
    }
    // A target file of the scene's targets at their true beam positions.
    std::string targetFile(std::size_t count) {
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
    std::vector<std::string> methods() {
        std::vector<std::string> out;
        for (const std::string& call : calls()) {
            if (call.rfind("GetResultText", 0) != 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    std::unique_ptr<tvx::sim::OrvalisHost> m_host;
    std::size_t m_seen = 0;
    tvx::ManualClock m_clock; // the transforms reader's waits pass at once
    std::optional<tvx::ScopedClock> m_scoped;
};

TEST_F(AlignmentTest, AutoAlignRefusals) {
    write("C/Jobs/empty.txt", "");
    write("C/Jobs/upper.TXT", targetFile(6));
    write("C/Jobs/export.txt", "T1 1 2 3\r\n");
    write("C/Jobs/words.txt", "hello\r\n");
    struct Case {
        const char* path;
        std::vector<std::string> reports;
    };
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
        EXPECT_EQ(methods(), std::vector<std::string>{});
    }
}

TEST_F(AlignmentTest, AutoAlignRegistersReportsAndReadsTheTransform) {
    std::filesystem::create_directories(m_root / "C/ProgramData/AGS/LaserGuideSDK/TARGETS");
    write("C/Jobs/wing.txt", targetFile(6) + hulva::kTargetFillerLine + "\r\n");
    ASSERT_TRUE(m_app.AutoAlign("C:\\Jobs\\wing.txt"));
    const std::vector<std::string> made = methods();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0], R"(SetTargetFile ["C:\\Jobs\\wing.txt"])");
    EXPECT_EQ(made[1], R"(RunAutoAlign [1,"C:\\Jobs\\wing.txt","",1,0])");
    EXPECT_EQ(made[2].rfind("GetFigureOfMerit", 0), 0u);
    EXPECT_EQ(made[3], R"(WriteFigureOfMerit ["C:\\Jobs\\AG_FigureOfMerit.txt"])");
    EXPECT_EQ(reports(), std::vector<std::string>{"Alignment Results|Targets: 6|RMS: 0.0000|Max: 0.0000"});
    EXPECT_EQ(read("C/Jobs/AG_FigureOfMerit.txt"), "Targets: 6\nRMS: 0.0000\nMax: 0.0000\n");
    EXPECT_TRUE(m_host->WaitForReceived("OVIPNetworkElementList", 0, kBound));

    // A failed registration: no report, no figure-of-merit file, no transforms read.
    std::filesystem::remove(m_root / "C/Jobs/AG_FigureOfMerit.txt");
    write("C/Jobs/few.txt", targetFile(3));
    EXPECT_FALSE(m_app.AutoAlign("C:\\Jobs\\few.txt"));
    EXPECT_EQ(methods().back(), R"(RunAutoAlign [1,"C:\\Jobs\\few.txt","",1,0])");
    EXPECT_EQ(reports(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(m_root / "C/Jobs/AG_FigureOfMerit.txt"));

    // A failed figure of merit: no report, the rest as always.
    lg::LaserGuideSim::Instance().SetFault("GetFigureOfMerit", lg::Fault{11, S_OK, true});
    EXPECT_TRUE(m_app.AutoAlign("C:\\Jobs\\wing.txt"));
    EXPECT_EQ(methods().back(), R"(WriteFigureOfMerit ["C:\\Jobs\\AG_FigureOfMerit.txt"])");
    EXPECT_EQ(reports(), std::vector<std::string>{});

    // A COM failure fails the alignment.
    lg::LaserGuideSim::Instance().SetFault("RunAutoAlign", lg::Fault{std::nullopt, E_FAIL, true});
    EXPECT_FALSE(m_app.AutoAlign("C:\\Jobs\\wing.txt"));
}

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

// Records the beam-steering runs instead of showing the dialog.
class SteeringApp : public HulvaApp {
public:
    INT_PTR RunBeamSteering(OVIPProjectorCAL& /*packet*/) override {
        ++runs;
        return answer;
    }
    int runs = 0;
    INT_PTR answer = IDCANCEL;
};

void addCalibration(OVIPProjectorCAL& packet, std::size_t points) {
    auto* tool = new ProjectorToolCal;
    tool->name = "CAL1";
    for (std::size_t i = 0; i < points; ++i) {
        tool->points.Add(new ProjectorToolCalPoint);
    }
    packet.tools.Add(tool);
}

TEST(HulvaManualAlign, PointCountBeforeAnyDialog) {
    SteeringApp app;
    struct Case {
        std::size_t points;
        const char* box;
    };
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
        tvx::MessageSink::Instance().ClearRecords();
        app.runs = 0;
        OVIPProjectorCAL packet;
        addCalibration(packet, c.points);
        EXPECT_FALSE(app.ManualAlign(packet)); // cancelled, or refused
        const std::vector<tvx::MessageBoxRecord> boxes = tvx::MessageSink::Instance().Records();
        if (c.box == nullptr) {
            EXPECT_EQ(app.runs, 1);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        EXPECT_EQ(app.runs, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, "Target Requirement");
        EXPECT_EQ(boxes[0].type, 0x50040u);
    }
}

} // namespace
