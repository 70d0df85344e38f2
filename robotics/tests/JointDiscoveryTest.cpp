// Joint discovery against poses measured on robots with planted encoder offsets and directions.
#include "robotics/JointDiscovery.h"
#include "platform/mfc/CException.h"
#include "platform/rudave/ProgressJournal.h"
#include "platform/rudave/StopNow.h"
#include "platform/win32/MessageSink.h"
#include "robotics/JointDiscoveryJob.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/tests/PlantedRobot.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

// Each test starts with no recorded messages and with a quiet journal; the echo is switched back
// on at the end because the journal is a shared instance that outlives the test. The member hook
// is built before SetUp and passes no abort function, so a test that wants an abort declares its
// own hook for its own scope.
class JointDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgressJournal::Instance().SetEcho(false);
        MessageSink::Instance().ClearRecords();
    }
    void TearDown() override { ProgressJournal::Instance().SetEcho(true); }
    const ScopedProgressAbortHook m_noAbort{nullptr};
};

TEST_F(JointDiscoveryTest, TheHypothesesAndTheRelativeDistanceScore) {
    ManipulatorCalibration calibration;
    JointDiscovery discovery(calibration);
    ASSERT_EQ(discovery.hypotheses.GetSize(), 8u);
    // The four offsets come twice, first with the normal direction and then inverted: hypothesis 5
    // has 5 % 4 = 1, so 90 degrees, and is inverted because 5 >= 4.
    const double offsets[] = {0, 90, 180, -90};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(discovery.hypotheses[i]->offset, offsets[i % 4]);
        EXPECT_EQ(discovery.hypotheses[i]->inverted, i >= 4);
    }
    EXPECT_GE(discovery.processorCount, 1);
    EXPECT_EQ(discovery.bestRms, 1000000.0);
    EXPECT_TRUE(discovery.useRelativeDistances);

    VectorArray nominal;
    VectorArray computed;
    for (const Vector& p : {Vector(0, 0, 0), Vector(3, 4, 0), Vector(0, 0, 10)}) {
        nominal.Add(p);
        computed.Add(p + Vector(100, -7, 3)); // moved as a whole: same score as in place
    }
    EXPECT_EQ(JointDiscovery::ComparePosesToNominal(nominal, computed), 0.0);
    // Distances from the first point are now 0, 5 and 12 against 0, 5 and 10. The one error of 2
    // spread over three points gives 2/3, where a root mean square would give sqrt(4/3).
    computed[2] = {100, -7, 15}; // 12 from the first point instead of 10
    EXPECT_DOUBLE_EQ(JointDiscovery::ComparePosesToNominal(nominal, computed), 2.0 / 3.0);
    // Four computed points against three nominal ones cannot be compared, and the score is then
    // the same 1000000 that bestRms starts from.
    computed.Add({});
    EXPECT_EQ(JointDiscovery::ComparePosesToNominal(nominal, computed), 1000000.0);
    // Two empty lists have equal counts, so they score 0 and do not end in a division by the
    // count.
    VectorArray none;
    VectorArray alsoNone;
    EXPECT_EQ(JointDiscovery::ComparePosesToNominal(none, alsoNone), 0.0);

    // A joint without encoder or without component keeps its settings.
    JointVariable joint;
    // The component is a valid one here, so the missing encoder alone must keep the offset at 0.
    joint.component = kComponentDHTheta;
    joint.hasEncoder = 0;
    ApplyJointDiscoveryHypothesis(joint, {90, true});
    EXPECT_EQ(joint.offset, 0.0);
    joint.hasEncoder = 1;
    joint.component = kComponentNone;
    ApplyJointDiscoveryHypothesis(joint, {90, true});
    EXPECT_EQ(joint.encoderMinus, 0);
}

TEST_F(JointDiscoveryTest, ThreadedSearchGivesTheSameBestWhateverTheJobCount) {
    ManipulatorCalibration calibration = planted(3, kThreeJoints, 6);
    double first = 0.0;
    // Three joints with eight hypotheses each give 8^3 = 512 combinations. Three jobs do not
    // divide that evenly, so the list covers a remainder as well as even shares.
    for (const int jobs : {1, 2, 3, 8}) {
        SCOPED_TRACE(jobs);
        for (const bool relative : {false, true}) {
            JointDiscovery discovery(calibration);
            discovery.processorCount = jobs;
            discovery.useRelativeDistances = relative;
            discovery.InvestigateCombinationsOfHypothesesInThreads();
            EXPECT_EQ(discovery.combinationsEvaluated, 512);
            EXPECT_EQ(discovery.jobs->GetSize(), static_cast<std::size_t>(jobs));
            EXPECT_LT(discovery.bestRms, 1e-6);
            EXPECT_LT(reproduction(calibration, *discovery.bestManipulator), 1e-6);
            for (std::size_t k = 0; k < 3; ++k) {
                const JointVariable& joint = discovery.bestManipulator->segments[k + 1]->joint;
                EXPECT_EQ(joint.offset, kThreeJoints[k].offset);
                EXPECT_EQ(joint.encoderMinus != 0, kThreeJoints[k].inverted);
            }
            // The one-job figure is kept and the later job counts must equal it to the last bit,
            // so 1 has to stay first in the list.
            if (!relative) {
                first = jobs == 1 ? discovery.bestRms : first;
                EXPECT_EQ(discovery.bestRms, first);
            }
        }
    }
    // Job 0 takes 512 / 3 + 512 % 3 = 172 combinations, the others 170.
    JointDiscovery discovery(calibration);
    discovery.processorCount = 3;
    discovery.InvestigateCombinationsOfHypothesesInThreads();
    // The jobs stay in the discovery's array after the search, which is what lets their ranges be
    // read here.
    const auto& job0 = static_cast<const JointDiscoveryJob&>(*discovery.jobs->GetAt(0));
    const auto& job2 = static_cast<const JointDiscoveryJob&>(*discovery.jobs->GetAt(2));
    EXPECT_EQ(job0.count, 172);
    // Job 2 starts after 172 + 170 = 342 combinations and its own 170 end exactly at 512, so the
    // ranges neither overlap nor leave a gap.
    EXPECT_EQ(job2.firstCombination, 342);
    EXPECT_EQ(job2.count, 170);
}

TEST_F(JointDiscoveryTest, AnAbortStopsTheSearchesAndTheSingleThreadOnesSaySo) {
    // Title reports pass, so the abort falls inside the search, at its first progress message.
    const ScopedProgressAbortHook hook(
        [](const ProgressReport& report, std::size_t) { return report.kind != ProgressReport::Kind::title; });
    ManipulatorCalibration calibration = planted(6, kSixJoints, 3);
    JointDiscovery discovery(calibration);
    discovery.InvestigateCombinationsOfHypotheses();
    EXPECT_EQ(discovery.history.GetSize(), 1000u); // the first message aborts
    ASSERT_EQ(MessageSink::Instance().Records().size(), 1u);
    EXPECT_EQ(MessageSink::Instance().Records()[0].text, "Search aborted.");

    discovery.InvestigateCombinationsOfHypotheses2(); // a new window: the abort is cleared first
    EXPECT_EQ(discovery.combinationsEvaluated, 512);
    // Records are cleared only in SetUp, so the second search adds its message to the first one's.
    EXPECT_EQ(MessageSink::Instance().Records().size(), 2u);

    discovery.processorCount = 2;
    discovery.InvestigateCombinationsOfHypothesesInThreads();
    // How far each thread gets before it sees the abort depends on scheduling, so only bounds can
    // be checked.
    EXPECT_GT(discovery.combinationsEvaluated, 0);
    EXPECT_LT(discovery.combinationsEvaluated, 262144);
    const std::vector<ProgressReport> reports = ProgressJournal::Instance().Reports();
    // Each of the two jobs reports against its own share, 262144 / 2 = 131072.
    EXPECT_EQ(reports.back().total, 131072);
    EXPECT_EQ(reports.back().text.rfind("It ", 0), 0u);
}

TEST_F(JointDiscoveryTest, NoPosesChangeNothingAndAJobsExceptionReachesTheCaller) {
    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    JointDiscovery discovery(calibration);
    // Marker values: with no poses the search must return before it resets its results.
    discovery.bestRms = 5.0;
    discovery.combinationsEvaluated = 7;
    discovery.InvestigateCombinationsOfHypothesesInThreads();
    EXPECT_EQ(discovery.bestRms, 5.0);
    EXPECT_EQ(discovery.combinationsEvaluated, 7);
    EXPECT_EQ(discovery.jobs->GetSize(), 0u);

    auto pose = std::make_unique<ManipCalPose>();
    pose->jointValues = GenVec(10); // more than nine joints: nothing is searched
    calibration.poses.Add(pose.release());
    discovery.InvestigateCombinationsOfHypothesesInThreads();
    EXPECT_EQ(discovery.combinationsEvaluated, 7);

    // Eight values pass the limit of nine joints, so the jobs start and fail on the six-joint
    // robot; the exception has to cross from the job to the calling thread.
    calibration.poses[0]->jointValues = GenVec(8); // two joints more than the robot has
    discovery.processorCount = 4;
    EXPECT_THROW(discovery.InvestigateCombinationsOfHypothesesInThreads(), CInvalidArgException);

    // The threaded search runs on a three-joint chain above, while this one throws on it.
    ManipulatorCalibration shortChain = planted(3, kThreeJoints, 2);
    JointDiscovery loops(shortChain);
    EXPECT_THROW(loops.InvestigateCombinationsOfHypotheses2(), CInvalidArgException);
}

} // namespace
} // namespace tvx::test
