// The calibration scene the calibration tests and benchmark share: the default robot with known
// offsets as the truth, and a calibration of the plain default robot that is to find them.
#pragma once

#include "robotics/Manipulator.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"

#include <cstddef>

namespace RobotTesting {

inline SegmentDH& Link(Manipulator& robot, std::size_t i) {
    return dynamic_cast<SegmentDH&>(*robot.segments[i]);
}

// Base offsets, tool offsets (X, Y, Z) and three link offsets on the robot (the default one, with a
// 200 mm tool).
inline void SetOffsetTruth(Manipulator& robot) {
    robot.GetBase().offsets.translation = {2.0, -3.0, 1.5};
    robot.GetBase().offsets.rotation = {0.1, -0.05, 0.2};
    robot.GetTool().nominal.translation = {0, 0, 200};
    robot.GetTool().offsets.translation = {0.5, -0.8, 1.2};
    Link(robot, 2).offsets.theta = 0.05;
    Link(robot, 3).offsets.a = 0.7;
    Link(robot, 4).offsets.d = -0.4;
}

// The plain default robot with a 200 mm tool, calibrated in mode 3 with the three link offsets of
// the truth free; without poses.
inline ManipulatorCalibration OffsetCalibration() {
    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    calibration.manipulator->GetTool().nominal.translation = {0, 0, 200};
    calibration.robotCalMode = 3;
    Link(*calibration.manipulator, 2).customFlags.theta = true;
    Link(*calibration.manipulator, 3).customFlags.a = true;
    Link(*calibration.manipulator, 4).customFlags.d = true;
    calibration.solverFlag = false;
    return calibration;
}

} // namespace RobotTesting
