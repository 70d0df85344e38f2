// The searches on the default robot: 8^6 combinations each, so the threaded search runs here with
// the single-thread ones, outside the ThreadSanitizer build.
#include "platform/rudave/ProgressJournal.h"
#include "platform/win32/MessageSink.h"
#include "robotics/JointDiscovery.h"
#include "robotics/tests/PlantedRobot.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

TEST(JointDiscovery, SingleThreadSearchesAndThreadsFindTheSameBestOnTheDefaultRobot) {
    const ScopedProgressAbortHook noAbort(nullptr);
    ProgressJournal::Instance().SetEcho(false);
    MessageSink::Instance().ClearRecords();
    ManipulatorCalibration calibration = planted(6, kSixJoints, 4);
    JointDiscovery discovery(calibration);
    discovery.InvestigateCombinationsOfHypotheses();
    const double recursive = discovery.bestRms;
    EXPECT_LT(recursive, 1e-6);
    EXPECT_EQ(discovery.history.GetSize(), 262144u);
    EXPECT_EQ(discovery.combinationsEvaluated, 0); // the recursive search does not count
    EXPECT_LT(reproduction(calibration, *discovery.bestManipulator), 1e-6);

    discovery.InvestigateCombinationsOfHypotheses2();
    EXPECT_EQ(discovery.bestRms, recursive);
    EXPECT_EQ(discovery.combinationsEvaluated, 262144);
    EXPECT_LT(reproduction(calibration, *discovery.bestManipulator), 1e-6);

    const ManipulatorCalibration before(calibration);
    discovery.useRelativeDistances = false;
    discovery.processorCount = 3;
    discovery.InvestigateCombinationsOfHypothesesInThreads();
    EXPECT_EQ(discovery.bestRms, recursive);
    EXPECT_EQ(discovery.combinationsEvaluated, 262144);
    EXPECT_LT(reproduction(calibration, *discovery.bestManipulator), 1e-6);
    for (std::size_t i = 1; i < 7; ++i) { // the threaded search works on copies
        EXPECT_EQ(calibration.manipulator->segments[i]->joint.offset,
                  before.manipulator->segments[i]->joint.offset);
    }
    EXPECT_TRUE(MessageSink::Instance().Records().empty());
    ProgressJournal::Instance().SetEcho(true);
}

} // namespace
} // namespace tvx::test
