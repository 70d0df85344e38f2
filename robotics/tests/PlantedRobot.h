// Robots with planted encoder offsets and directions, and poses measured on them.
#pragma once

#include "robotics/JointHypothesis.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tvx::test {

// The default robot cut to its first jointCount links, with a tool point off every axis.
inline void buildRobot(Manipulator& robot, std::size_t jointCount) {
    robot.BuildDefault();
    while (robot.segments.GetSize() > jointCount + 2) {
        robot.segments.DeleteAt(robot.segments.GetSize() - 2);
    }
    robot.SetSegmentParents();
    robot.GetTool().nominal.translation = {50, 30, 200};
}

// Poses whose nominal points the robot measured with the planted hypotheses applied.
inline ManipulatorCalibration planted(std::size_t jointCount, const std::vector<JointHypothesis>& truth,
                                      int poseCount) {
    ManipulatorCalibration calibration;
    buildRobot(*calibration.manipulator, jointCount);
    Manipulator measuring(*calibration.manipulator);
    for (std::size_t k = 0; k < truth.size(); ++k) {
        ApplyJointDiscoveryHypothesis(measuring.segments[k + 1]->joint, truth[k]);
    }
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> angle(-50.0, 50.0);
    for (int i = 0; i < poseCount; ++i) {
        GenVec joints(jointCount);
        for (std::size_t k = 0; k < jointCount; ++k) {
            joints[k] = angle(random);
        }
        measuring.SetJointValues(joints);
        measuring.ForwardKinematics();
        auto pose = std::make_unique<ManipCalPose>();
        pose->name = "P" + std::to_string(i);
        pose->jointValues = joints;
        pose->nominalPosition = measuring.toolInPart.GetTranslation();
        calibration.poses.Add(pose.release());
    }
    return calibration;
}

// The largest distance between the nominal points and those the model computes.
inline double reproduction(const ManipulatorCalibration& calibration, const Manipulator& model) {
    ManipulatorCalibration check(calibration);
    *check.manipulator = model;
    check.EvaluatePoses();
    return check.positionMax;
}

inline const std::vector<JointHypothesis> kSixJoints = {{90, false}, {0, true},   {-90, false},
                                                        {180, true}, {90, false}, {0, false}};
inline const std::vector<JointHypothesis> kThreeJoints = {{-90, true}, {180, false}, {90, true}};

} // namespace tvx::test
