// The kick-out resolver on the slide robot: repeated least-squares runs from random starts until
// the abort hook stops them.
#include "robotics/KickoutResolver.h"
#include "platform/rudave/ProgressJournal.h"
#include "robotics/LibraryRandom.h"
#include "robotics/tests/SlideRobot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace tvx::test {
namespace {

// Tool XYZ calibrated against poses measured with a tool 1, -2, 3 off its nominal.
ManipulatorCalibration toolCalibration() {
    ManipulatorCalibration calibration;
    BuildSlideRobot(*calibration.manipulator);
    calibration.robotCalMode = 0;
    calibration.baseCalMode = 0;
    // The robot and base modes are 0 and only the tool's is set, so the runs have just the tool to
    // adjust.
    calibration.toolCalMode = 2;
    const GenVec joints[] = {{0, 0}, {100, 0}, {0, 80}, {40, 40}};
    for (int i = 0; i < 4; ++i) {
        const GenVec& j = joints[i];
        // The x and y shifts are the same in every pose, so one tool offset removes them. z rises
        // by 0.1 per pose, which no single offset can follow, so a known residual remains.
        AddPose(calibration, ("P" + std::to_string(i)).c_str(), j, Vector(j[0] + 1, j[1] - 2, 13 + 0.1 * i));
    }
    return calibration;
}

// Seeding before each test makes its random starts independent of what earlier tests drew.
class KickoutResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgressJournal::Instance().SetEcho(false);
        LibraryRandom().Seed(RandomDataGenerator::kDefaultSeed);
    }
    void TearDown() override { ProgressJournal::Instance().SetEcho(true); }
};

TEST_F(KickoutResolverTest, AnAbortBeforeTheFirstRunLeavesZeroFigures) {
    // The hook answers true to every report, the opening title included, so no run begins.
    const ScopedProgressAbortHook hook([](const ProgressReport&, std::size_t) { return true; });
    KickoutResolver resolver;
    EXPECT_EQ(resolver.lengthRange, 10.0);
    EXPECT_EQ(resolver.angleRange, 5.0);
    EXPECT_EQ(resolver.averageRms, 0.0);
    EXPECT_EQ(resolver.processSeconds, 0.0);
    resolver.calibration = toolCalibration();
    resolver.processorCount = 2;
    resolver.InitiateProcess();
    EXPECT_EQ(resolver.runCount, 0);
    // With no runs the average must stay 0 and not come from a division by runCount.
    EXPECT_EQ(resolver.averageRms, 0.0);
    EXPECT_EQ(resolver.bestRms, 1000000.0);
    EXPECT_EQ(resolver.worstRms, 0.0);
}

TEST_F(KickoutResolverTest, OneJobReportsEveryFourthRunAndItsPositionWraps) {
    const ScopedProgressAbortHook hook([](const ProgressReport& report, std::size_t count) {
        // The title report has count 0, so count 27 is the 27th progress report; at one report per
        // four runs that is run 108.
        return report.kind == ProgressReport::Kind::progress && count == 27;
    });
    KickoutResolver resolver;
    resolver.calibration = toolCalibration();
    const ManipulatorCalibration before(resolver.calibration);
    resolver.processorCount = 1;
    resolver.InitiateProcess();
    EXPECT_EQ(resolver.runCount, 108); // the 27th report comes after the 108th run, which is the last
    // The runs can end at practically the same figure, and rounding in the average could then put
    // it just past the best or worst; the factor allows for that.
    EXPECT_LE(resolver.bestRms, resolver.averageRms * (1 + 1e-12));
    EXPECT_LE(resolver.averageRms, resolver.worstRms * (1 + 1e-12));
    // The z errors are -0.15, -0.05, 0.05 and 0.15. Their squares add up to 0.05, and over four
    // poses that is 0.0125.
    EXPECT_NEAR(resolver.bestRms, std::sqrt(0.0125), 1e-9); // z 13.0 to 13.3 against 13.15

    const std::vector<ProgressReport> reports = ProgressJournal::Instance().Reports();
    ASSERT_EQ(reports.size(), 28u);
    EXPECT_EQ(reports[0].text, "Running Calibration from random starting conditions...");
    for (std::size_t k = 1; k <= 27; ++k) {
        const ProgressReport& r = reports[k];
        EXPECT_EQ(r.total, 100);
        // Positions run from 0 to 100, which is 101 values. Report 25 stands at 100, report 26 at
        // 104 - 101 = 3 and report 27 at 7.
        EXPECT_EQ(r.position, k <= 25 ? 4 * static_cast<int>(k) : 4 * static_cast<int>(k) - 101);
        char head[32];
        std::snprintf(head, sizeof head, "%d, RMS: Best ", 4 * static_cast<int>(k));
        EXPECT_EQ(r.text.rfind(head, 0), 0u) << r.text;
    }
    // The jobs worked on copies.
    EXPECT_TRUE(resolver.calibration.manipulator->GetTool().offsets.translation.IsZero());
    EXPECT_EQ(resolver.calibration.solverFlag, before.solverFlag);
    EXPECT_EQ(resolver.calibration.positionRms, before.positionRms);
}

TEST_F(KickoutResolverTest, RunsOfEveryJobAddUp) {
    // With several jobs more reports may follow the first abort, and >= keeps the answer true for
    // them as well.
    const ScopedProgressAbortHook hook([](const ProgressReport&, std::size_t count) { return count >= 12; });
    KickoutResolver resolver;
    resolver.calibration = toolCalibration();
    resolver.processorCount = 3;
    resolver.InitiateProcess();
    // Each job's count at its last report, and at most four runs more before it saw the abort.
    std::map<int, int> reported;
    for (const ProgressReport& r : ProgressJournal::Instance().Reports()) {
        if (r.kind == ProgressReport::Kind::progress) {
            // The text begins with the job's run count and atoi stops at the comma, so "8, RMS:
            // ..." gives 8. The maximum is the job's last report.
            reported[r.job] = std::max(reported[r.job], std::atoi(r.text.c_str()));
        }
    }
    int sum = 0;
    // A job that stopped before its first report has no entry here; the upper bound below, four
    // runs for each of three jobs, still leaves room for its runs.
    for (const auto& [job, count] : reported) {
        EXPECT_GE(job, 0);
        EXPECT_LT(job, 3);
        sum += count;
    }
    EXPECT_GE(resolver.runCount, sum);
    EXPECT_LE(resolver.runCount, sum + 3 * 4);
    EXPECT_LE(resolver.bestRms, resolver.averageRms * (1 + 1e-12));
    EXPECT_LE(resolver.averageRms, resolver.worstRms * (1 + 1e-12));
    EXPECT_GT(resolver.processSeconds, 0.0);
}

} // namespace
} // namespace tvx::test
