/*
 * Projects host requests and part files on a simulated bench, then compares the text on disk with
 * the lines that reached the observer. The PartFiles fixture connects and zeroes the pose first,
 * so a test body starts with a projector that can draw, an empty line list and no recorded message
 * boxes. Request points are in inches, while the files and the observed lines hold millimetres, so
 * 1 becomes 25.4.
 */
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/jorrin/tests/SimulatedBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using JorrinTest::HallScenario;
using JorrinTest::SimulatedBench;

// Binary mode keeps the CR characters that the expected texts spell out. A file that cannot be
// opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProjectorPoints* ply(const char* name, std::vector<Vector> points) {
    auto* item = new ProjectorPoints;
    item->name = name;
    for (const Vector& at : points) {
        auto* point = new ProjectorPointAndNormal;
        point->position = at;
        item->points.Add(point);
    }
    return item;
}

class PartFiles : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. The records are cleared last, so
    // boxes shown while connecting do not count in a test.
    void SetUp() override {
        Sim::Kst::KstDevice device;
        device.serial = "KST00001";
        bench = std::make_unique<SimulatedBench>(HallScenario({"Hall 3"}, {device}));
        ASSERT_TRUE(bench->projector->Connect());
        ASSERT_TRUE(bench->projector->ZeroPose());
        bench->projector->SetLineObserver([this](const Jorrin::AddedLine& line) { lines.push_back(line); });
        tvx::MessageSink::Instance().ClearRecords();
    }

    std::unique_ptr<SimulatedBench> bench;
    std::vector<Jorrin::AddedLine> lines;
};

constexpr const char* kWing = "KST Part File\r\nWing-ply 1\r\nColor Green\r\nIntensity Percent 100.000000\r\n"
                              "25.400000  50.800000  76.200000\r\n101.600000  127.000000  152.400000\r\n";

TEST_F(PartFiles, ANewPartIsWrittenProjectedAndBecomesTheProjectionPath) {
    OVIPProjector request;
    request.items.Add(ply("Wing", {{1, 2, 3}, {4, 5, 6}}));
    ASSERT_TRUE(bench->projector->ProjectRequest(request));
    EXPECT_EQ(readFile(bench->File("Wing.txt")), kWing);
    EXPECT_EQ(bench->instrument.m_projectionPath.str(), bench->File("Wing.txt"));
    EXPECT_EQ(bench->dialog.projectionShown, bench->File("Wing.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, 0x0F00FF00u);
    // Index 3 is the x of the end point, 4 inches times 25.4.
    EXPECT_DOUBLE_EQ(lines[0].coordinates[3], 101.6);
}

TEST_F(PartFiles, AppendingWritesALoneCarriageReturnAndReReadingProjectsBoth) {
    OVIPProjector first;
    first.items.Add(ply("Wing", {{1, 2, 3}, {4, 5, 6}}));
    ASSERT_TRUE(bench->projector->ProjectRequest(first));
    // Zero selects adding to the existing file. The level is taken from the dialog's values and
    // the colour from the projector's own member, where 1 is red.
    bench->instrument.m_newPart = 0;
    bench->dialog.values.intensityPercent = 50;
    bench->projector->m_colour = 1;
    OVIPProjector second;
    second.items.Add(ply("Wing", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    lines.clear();
    ASSERT_TRUE(bench->projector->ProjectRequest(second));
    EXPECT_EQ(readFile(bench->File("Wing.txt")),
              std::string(kWing) + "\rWing-ply 1\r\nColor Red\r\nIntensity Percent 50.000000\r\n"
                                   "0.000000  0.000000  0.000000\r\n25.400000  0.000000  0.000000\r\n"
                                   "25.400000  25.400000  0.000000\r\n");
    // Two lines of the request, then the whole file again: one green line and two red ones.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2].colour, 0x0F00FF00u);
    EXPECT_EQ(lines[3].colour, 0x07FF0000u);
    EXPECT_EQ(bench->projector->m_intensityPercent, 50.0);
}

TEST_F(PartFiles, OnePointAndEmptyPliesWriteTheirLinesAndAddNoLine) {
    OVIPProjector request;
    request.items.Add(ply("Dot", {{1, 1, 1}}));
    request.items.Add(ply("Empty", {}));
    ASSERT_TRUE(bench->projector->ProjectRequest(request));
    // The first item names the file, and the second goes into it as ply 2, with its header
    // although it has no points. Ply numbers count within a request: the ply appended by the
    // second request in the test above is number 1 again.
    EXPECT_EQ(
        readFile(bench->File("Dot.txt")),
        "KST Part File\r\nDot-ply 1\r\nColor Green\r\nIntensity Percent 100.000000\r\n"
        "25.400000  25.400000  25.400000\r\nDot-ply 2\r\nColor Green\r\nIntensity Percent 100.000000\r\n");
    EXPECT_TRUE(lines.empty());
}

TEST_F(PartFiles, HostPartNamesStayInTheProjectionFolder) {
    struct Case {
        const char* name;
        const char* file;
    };
    // In the first name the dots are dropped, the slash becomes an underscore and the star an s,
    // which gives _xsy. An empty name gets a fixed one.
    const Case kCases[] = {{"../x*y", "_xsy.txt"}, {"", "PartFromOV.txt"}, {"a/b\\c", "a_b_c.txt"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OVIPProjector request;
        request.items.Add(ply(c.name, {{1, 2, 3}, {4, 5, 6}}));
        // Projecting a part replaces this path, so it is set again to give the cases the same
        // start.
        bench->instrument.m_projectionPath = bench->File("Projection.txt");
        ASSERT_TRUE(bench->projector->ProjectRequest(request));
        EXPECT_EQ(bench->instrument.m_projectionPath.str(), bench->File(c.file));
        EXPECT_TRUE(std::filesystem::exists(bench->File(c.file)));
    }
}

TEST_F(PartFiles, ProjectingAFileNeedsAPathAFileAndACalibration) {
    EXPECT_FALSE(bench->projector->ProjectFile(""));
    EXPECT_FALSE(bench->projector->ProjectFile(bench->File("missing.txt")));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is read.
    std::ofstream(bench->File("p.txt")) << "1 2 3\n4 5 6\n";
    Quorix::Device::Projector::ICalibration* calibration = bench->projector->m_calibration;
    bench->projector->m_calibration = nullptr;
    EXPECT_FALSE(bench->projector->ProjectFile(bench->File("p.txt")));
    bench->projector->m_calibration = calibration;
    std::vector<std::string> captions;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        captions.push_back(record.caption);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"No projection file specified.", "Could Not Open File",
                                                  "No Calibration"}));
    ASSERT_TRUE(bench->projector->ProjectFile(bench->File("p.txt")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, 0u);
}

TEST_F(PartFiles, ListsThePartFilesOfTheProjectionFolder) {
    for (const char* name : {"b.txt", "A.txt", "c.dat", "d.TXT"}) {
        std::ofstream(bench->File(name)) << "\n";
    }
    bench->instrument.m_projectionPath = bench->File("b.txt");
    CStringArray paths;
    // The result is the index of the current file in the list: A.txt is 0 and b.txt is 1. c.dat is
    // left out, while d.TXT is taken because the case of the extension does not matter. A current
    // file that is not listed gives -1, as the last check shows.
    EXPECT_EQ(bench->projector->ListPartFiles(paths), 1);
    ASSERT_EQ(paths.GetSize(), 3u);
    EXPECT_EQ(paths[0].str(), bench->File("A.txt"));
    EXPECT_EQ(paths[2].str(), bench->File("d.TXT"));
    bench->instrument.m_projectionPath = bench->File("none.txt");
    EXPECT_EQ(bench->projector->ListPartFiles(paths), -1);
}

} // namespace

namespace {

TEST_F(PartFiles, TheFilterRunsBeforeThePlyIsWrittenAndProjected) {
    ASSERT_TRUE(bench->projector->m_filters->SetFilterType(Filters::kMinDistance));
    ASSERT_TRUE(bench->projector->m_filters->SetMinDistance(1.0)); // inches, as the host sends
    OVIPProjector request;
    // The second point is 0.1 inch from the first, under the minimum of 1, and is dropped; the
    // steps of 2 inches stay. Taken as 1 mm, the minimum would let it through, since 0.1 inch is
    // 2.54 mm.
    request.items.Add(ply("F", {{0, 0, 0}, {0.1, 0, 0}, {2, 0, 0}, {4, 0, 0}}));
    ASSERT_TRUE(bench->projector->ProjectRequest(request));
    EXPECT_EQ(readFile(bench->File("F.txt")),
              "KST Part File\r\nF-ply 1\r\nColor Green\r\nIntensity Percent 100.000000\r\n"
              "0.000000  0.000000  0.000000\r\n50.800000  0.000000  0.000000\r\n101.600000  0.000000  "
              "0.000000\r\n");
    EXPECT_EQ(lines.size(), 2u);
}

} // namespace
