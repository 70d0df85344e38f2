/*
 * Tries combinations of joint hypotheses on a calibration and keeps a copy of the manipulator with
 * the lowest score. The two calling-thread searches reset the results, then pass each combination
 * through EvaluateCombination, which works directly on the calibration's own manipulator. The
 * threaded search divides the numbered combinations among jobs, waits for them, and merges their
 * best results. StopNow ends the calling-thread searches between combinations, leaving the best
 * found so far.
 */
#include "robotics/JointDiscovery.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CException.h"
#include "platform/rudave/MonitorDuration.h"
#include "platform/rudave/StopNow.h"
#include "platform/rudave/TVXProgress.h"
#include "platform/win32/WinBase.h"
#include "robotics/JointCombinations.h"
#include "robotics/JointDiscoveryJob.h"
#include "robotics/ManipulatorCalibration.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSingleThreadJoints = 6;

int processors() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    // At least 1, because the threaded search divides the combinations by this number.
    return std::max(1, static_cast<int>(info.dwNumberOfProcessors));
}

} // namespace

JointDiscovery::JointDiscovery(ManipulatorCalibration& calibrationToSearch)
    : bestManipulator(std::make_unique<Manipulator>()), calibration(&calibrationToSearch),
      jobs(std::make_unique<JobAggregator>()), processorCount(processors()) {
    ContemplateHypotheses();
}

JointDiscovery::~JointDiscovery() = default;

// Rebuilds the list from empty, so a repeated call adds no duplicates. The position in the list is
// the index used in combinations: 0 to 3 are the plain offsets and 4 to 7 the inverted ones, so 5
// means 90 degrees inverted.
void JointDiscovery::ContemplateHypotheses() {
    hypotheses.RemoveAll();
    for (const bool inverted : {false, true}) {
        for (const double offset : {0.0, 90.0, 180.0, -90.0}) {
            hypotheses.Add(new JointHypothesis(offset, inverted));
        }
    }
}

double JointDiscovery::ComparePosesToNominal(VectorArray& nominal, VectorArray& computed) {
    const std::size_t n = nominal.GetSize();
    if (computed.GetSize() != n) {
        // Equal to the starting bestRms, so under the strict comparison of the searches a mismatch
        // can't become the best result.
        return 1000000.0;
    }
    if (n == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        // Distances from the first point don't change when a whole point set is shifted or
        // rotated, so the two lists needn't share a coordinate frame.
        sum += std::fabs((computed[i] - computed[0]).Length() - (nominal[i] - nominal[0]).Length());
    }
    return sum / static_cast<double>(n);
}

void JointDiscovery::StartSearch() {
    bestRms = 1000000.0;
    bestManipulator->Clear();
    history.RemoveAll();
}

// Scores one combination on the live calibration. The order matters: the joints must be set before
// the poses are evaluated, and positionRms read after that. History gains one entry per call, so
// its size doubles as the iteration count.
void JointDiscovery::EvaluateCombination(const std::vector<int>& combination) {
    JointCombinations::Apply(*calibration->manipulator, hypotheses, combination);
    calibration->EvaluatePoses();
    history.Add(calibration->positionRms);
    // Strictly greater, so the earliest of equal scores is kept. The manipulator has to be copied
    // because the next combination overwrites its joints.
    if (bestRms > calibration->positionRms) {
        bestRms = calibration->positionRms;
        *bestManipulator = *calibration->manipulator;
    }
    // Null during the loop search, which sends its own messages.
    if (m_progress != nullptr && history.GetSize() % 1000 == 0) {
        CString text;
        text.Format("Iterations = %d, Best RMS = %f", static_cast<int>(history.GetSize()), bestRms);
        m_progress->SetMsg(text);
        ProcessWaitingMessages();
    }
}

// Sets the joint at depth to each alternative in turn and recurses; at depth jointCount the vector
// is complete and gets evaluated. All levels share the one vector, which needs at least jointCount
// entries. The order is that of JointCombinations::Decode, with joint 0 changing slowest.
void JointDiscovery::_CombinationsRecursive(TVXObArray<JointHypothesis>& alternatives, int jointCount,
                                            std::vector<int>& combination, int depth) {
    // Tested on entry to every level, so after a stop the remaining loops unwind without
    // evaluating anything.
    if (StopNow) {
        return;
    }
    if (depth < jointCount) {
        for (std::size_t i = 0; i < alternatives.GetSize(); ++i) {
            combination[static_cast<std::size_t>(depth)] = static_cast<int>(i);
            _CombinationsRecursive(alternatives, jointCount, combination, depth + 1);
        }
        return;
    }
    EvaluateCombination(combination);
}

void JointDiscovery::InvestigateCombinationsOfHypotheses() {
    StartSearch();
    TVXProgress progress;
    progress.Create("Testing Hypotheses...");
    m_progress = &progress;
    const MonitorDuration duration("JointDiscovery", false);
    std::vector<int> combination(kSingleThreadJoints, 0);
    try {
        _CombinationsRecursive(hypotheses, kSingleThreadJoints, combination, 0);
    } catch (...) {
        // The pointer refers to a local dialog, so it must be cleared on this path as well as the
        // normal one before the dialog is destroyed.
        m_progress = nullptr;
        throw;
    }
    m_progress = nullptr;
    searchSeconds = duration.GetElapsedSeconds();
    if (StopNow) {
        AfxMessageBox("Search aborted.", MB_OK);
    }
}

void JointDiscovery::InvestigateCombinationsOfHypotheses2() {
    StartSearch();
    TVXProgress progress;
    progress.Create("Testing Hypotheses...");
    const MonitorDuration duration("JointDiscovery", false);
    // Entry k drives segment k + 1, so six joints need seven segments. Checking here stops a short
    // chain before any joint is altered, though the earlier results are already cleared.
    if (calibration->manipulator->segments.GetSize() < kSingleThreadJoints + 1) {
        AfxThrowInvalidArgException("fewer than six robot links");
    }
    // The six nested loops as one counter: joint 1 outermost, a message after each pass of the three
    // innermost joints.
    const std::size_t count = hypotheses.GetSize();
    const std::int64_t total = JointCombinations::Count(count, kSingleThreadJoints);
    // With 8 hypotheses a pass is 8^3 = 512 combinations out of 8^6 = 262144, so the first message
    // follows index 511.
    const std::int64_t pass = JointCombinations::Count(count, 3);
    std::vector<int> combination(kSingleThreadJoints, 0);
    for (std::int64_t index = 0; index < total && !StopNow; ++index) {
        JointCombinations::Decode(index, count, combination);
        EvaluateCombination(combination);
        if ((index + 1) % pass == 0) {
            CString text;
            text.Format("Iterations = %d, Best RMS = %f", static_cast<int>(history.GetSize()), bestRms);
            progress.SetMsg(text);
            ProcessWaitingMessages();
        }
    }
    combinationsEvaluated = static_cast<int>(history.GetSize());
    searchSeconds = duration.GetElapsedSeconds();
    if (StopNow) {
        AfxMessageBox("Search aborted.", MB_OK);
    }
}

void JointDiscovery::InvestigateCombinationsOfHypothesesInThreads() {
    const MonitorDuration duration("JointDiscovery", false);
    jobs->Reset();
    TVXProgress preparing;
    preparing.Create("Preparing jobs for threads...");
    const std::size_t jointCount =
        calibration->poses.IsEmpty() ? 0 : calibration->poses[0]->jointValues.GetSize();
    const std::int64_t total = JointCombinations::Count(hypotheses.GetSize(), jointCount);
    // Also reached when there are no poses. The previous best results stay in place, since they
    // are reset only after the jobs have run.
    if (total == 0) {
        preparing.Kill();
        return;
    }
    const int jobCount = std::max(1, processorCount);
    const std::int64_t per = total / jobCount;
    // The first job takes the remainder, so the ranges cover the total without gaps or overlap.
    // For 262144 combinations and 6 jobs, per is 43690 and rest is 4: job 0 takes 43694 and job 1
    // starts at 43694. With fewer combinations than jobs, the other jobs get empty ranges.
    const std::int64_t rest = total % jobCount;
    std::int64_t first = 0;
    for (int j = 0; j < jobCount; ++j) {
        auto job = std::make_unique<JointDiscoveryJob>();
        job->firstCombination = first;
        job->combinationCount = j == 0 ? per + rest : per;
        first += job->combinationCount;
        job->calibration = *calibration;
        job->hypotheses = hypotheses;
        job->useRelativeDistances = useRelativeDistances;
        job->jointCount = jointCount;
        jobs->AddJob(job.release());
    }
    preparing.Kill();
    jobs->PopStatusDialog("Testing Combinations of Joint Offsets and Encoder Directions...", false);
    jobs->RunJobsAndWaitTillComplete(0, 2);

    // Merging starts only after the wait, so no job is still writing its results. Jobs are visited
    // against a strict comparison, so a later job must beat the current best, not just equal it.
    bestRms = 1000000.0;
    bestManipulator->Clear();
    combinationsEvaluated = 0;
    for (JobTrackedByAggregator* tracked : *jobs) {
        // The cast relies on this method having filled the aggregator with JointDiscoveryJob
        // objects only.
        const auto& job = static_cast<const JointDiscoveryJob&>(*tracked);
        if (bestRms > job.bestRms) {
            bestRms = job.bestRms;
            *bestManipulator = *job.bestManipulator;
        }
        combinationsEvaluated += job.count;
    }
    searchSeconds = duration.GetElapsedSeconds();
}
