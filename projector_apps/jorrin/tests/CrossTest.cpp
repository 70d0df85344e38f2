/*
 * Checks the colour word and the cross that the projector layer draws. The cross tests connect to
 * a simulated projector, toggle the cross and look at both ends: the lines reported to the line
 * observer, and the state or the picture files of the simulated device. ToggleCross serves both
 * directions, so the order of calls decides whether one starts or stops a frame.
 */
#include "projector_apps/jorrin/ColourWord.h"
#include "projector_apps/jorrin/tests/SimulatedBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using JorrinTest::HallScenario;
using JorrinTest::SimulatedBench;

TEST(ColourWord, LevelAndColourAsTheDeviceTakesThem) {
    struct Case {
        int colour;
        double percent;
        DWORD word;
    };
    const Case kCases[] = {
        {1, 100, 0x0FFF0000}, {2, 99, 0x0E00FF00},  {3, 6, 0x00FFFF00},    {7, 100, 0x0F00FF00},
        {2, 150, 0x0F00FF00}, {3, 100, 0x0FFFFF00}, {1, 6.25, 0x00FF0000}, {2, 12.5, 0x0100FF00},
        {0, 0, 0x0F00FF00},   {2, -20, 0x0000FF00},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.colour) + " at " + std::to_string(c.percent));
        EXPECT_EQ(Jorrin::ColourWord(c.colour, c.percent), c.word);
    }
    EXPECT_EQ(Jorrin::SearchColour(0), 2);
    EXPECT_EQ(Jorrin::SearchColour(3), 3);
}

Sim::Kst::KstDevice device(unsigned firmware) {
    Sim::Kst::KstDevice kst;
    kst.serial = "KST00001";
    kst.firmware = firmware;
    return kst;
}

std::vector<Jorrin::AddedLine> crossLines(SimulatedBench& bench) {
    std::vector<Jorrin::AddedLine> lines;
    // The observer must be in place before the toggle, during which the lines are reported.
    bench.projector->SetLineObserver([&](const Jorrin::AddedLine& line) { lines.push_back(line); });
    EXPECT_TRUE(bench.projector->ToggleCross());
    return lines;
}

TEST(Cross, SixLinesWithTheSquareFromTheFieldAngle) {
    struct Case {
        const char* name;
        bool parameterReadable;
        double h;
        double tolerance;
    };
    // The expected h is 5000 / tan(angle), with the square in the plane z = -5000: tan(41.4) is
    // 0.8816 and gives 5671.39, tan(42.0) is 0.9004 and gives 5553.06.
    const Case kCases[] = {
        {"the simulator's limit 41.4", true, 5671.387, 1e-3},
        {"parameter set unreadable: 42.0", false, 5553.062574, 1e-6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SimulatedBench bench(HallScenario({"Hall 3"}, {device(215)}));
        ASSERT_TRUE(bench.projector->Connect());
        if (!c.parameterReadable) {
            // Set only after connecting, so Connect itself is unaffected and just the later read
            // of the parameter set fails, which leaves the layer with 42.0 degrees.
            bench.Port().Fault(1, Sim::Projector::FaultKind::NoAnswer, {true, 0x7200}, std::nullopt);
        }
        const std::vector<Jorrin::AddedLine> lines = crossLines(bench);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_TRUE(bench.projector->m_crossShown);
        for (const Jorrin::AddedLine& line : lines) {
            EXPECT_EQ(line.colour, 0x0F00FF00u);
            EXPECT_TRUE(line.added);
        }
        // Coordinates run start x, y, z and then end x, y, z, so index 3 is the end's x and index
        // 4 its y.
        EXPECT_EQ(lines[0].coordinates[0], -250.0);
        EXPECT_EQ(lines[1].coordinates[4], 250.0);
        const double* square = lines[2].coordinates;
        EXPECT_NEAR(square[3], c.h, c.tolerance);
        EXPECT_NEAR(square[1], c.h, c.tolerance);
        EXPECT_EQ(square[2], -5000.0);
        // The device took a frame; toggling again stops it.
        bool projecting = false;
        bench.Port().Inspect(
            1, [&](const Sim::Projector::SimulatedDevice& d) { projecting = d.ProjectionActive(); });
        EXPECT_TRUE(projecting);
        EXPECT_TRUE(bench.projector->ToggleCross());
        EXPECT_FALSE(bench.projector->m_crossShown);
        bench.Port().Inspect(
            1, [&](const Sim::Projector::SimulatedDevice& d) { projecting = d.ProjectionActive(); });
        EXPECT_FALSE(projecting);
    }
}

TEST(Cross, EveryAcceptedFrameGetsAPictureOfItsOwn) {
    Sim::Kst::KstScenario scenario = HallScenario({"Hall 3"}, {device(215)});
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("jorrin-frames-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    scenario.frames = folder.string();
    {
        // The bench has a block of its own, so that it is gone before the pictures are read.
        SimulatedBench bench(scenario);
        ASSERT_TRUE(bench.projector->Connect());
        EXPECT_TRUE(bench.projector->ToggleCross()); // a frame
        EXPECT_TRUE(bench.projector->ToggleCross()); // stopped: no frame
        EXPECT_TRUE(bench.projector->ToggleCross()); // the next frame
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory_iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-1.svg", "frame-2.svg"}));
    std::ifstream first(folder / "frame-1.svg");
    const std::string svg((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    std::filesystem::remove_all(folder);
}

TEST(Cross, FirmwareBelow213HasNoTrajectory) {
    // 212 is the highest number below the limit. Connecting still works; the cross is refused
    // before a single line is reported.
    SimulatedBench bench(HallScenario({"Hall 3"}, {device(212)}));
    ASSERT_TRUE(bench.projector->Connect());
    std::vector<Jorrin::AddedLine> lines;
    bench.projector->SetLineObserver([&](const Jorrin::AddedLine& line) { lines.push_back(line); });
    EXPECT_FALSE(bench.projector->ToggleCross());
    EXPECT_FALSE(bench.projector->m_crossShown);
    EXPECT_TRUE(lines.empty());
}

} // namespace
