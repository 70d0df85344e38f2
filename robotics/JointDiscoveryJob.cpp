/*
 * Walks a consecutive range of combination numbers, decoding, applying and scoring each on the
 * job's calibration. The creator must fill in the calibration, hypotheses, joint count and range
 * before Run. The best score, its manipulator and the number evaluated stay in the job for the
 * creator to collect once it has finished.
 */
#include "robotics/JointDiscoveryJob.h"

#include "platform/rudave/StopNow.h"
#include "robotics/JointCombinations.h"
#include "robotics/JointDiscovery.h"

#include <algorithm>

JointDiscoveryJob::JointDiscoveryJob() : bestManipulator(std::make_unique<Manipulator>()) {}

JointDiscoveryJob::~JointDiscoveryJob() = default;

void JointDiscoveryJob::Run() {
    if (combinationCount == 0) {
        return;
    }
    // A range of 32768 gives a step of 327, and a report goes out on every 328th combination; the
    // minimum of 1 covers ranges under 100.
    const std::int64_t step = std::max<std::int64_t>(1, combinationCount / 100);
    std::vector<int> combination(jointCount, 0);
    std::int64_t sinceReport = 0;
    VectorArray nominal;
    VectorArray computed;
    for (std::int64_t i = 0; i < combinationCount && !StopNow; ++i) {
        JointCombinations::Decode(firstCombination + i, hypotheses.GetSize(), combination);
        JointCombinations::Apply(*calibration.manipulator, hypotheses, combination);
        calibration.EvaluatePoses();
        double score = calibration.positionRms;
        // This score compares distances within each point set; otherwise positionRms from the
        // evaluation is used directly.
        if (useRelativeDistances) {
            nominal.RemoveAll();
            computed.RemoveAll();
            for (const ManipCalPose* pose : calibration.poses) {
                nominal.Add(pose->nominalPosition);
                computed.Add(pose->computedPosition);
            }
            score = JointDiscovery::ComparePosesToNominal(nominal, computed);
        }
        if (score < bestRms) {
            // Copied at once, because the next Apply changes the same manipulator.
            bestRms = score;
            *bestManipulator = *calibration.manipulator;
        }
        ++count;
        if (++sinceReport > step) {
            CString text;
            text.Format("It %d, RMS %.3f", count, bestRms);
            sendJobProgress(static_cast<int>(combinationCount), static_cast<int>(i + 1), text);
            sinceReport = 0;
        }
    }
}
