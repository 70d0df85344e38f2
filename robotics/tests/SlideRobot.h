// A small robot whose frames are pure translations: the base, two 6-DOF slides (joint 1 along x,
// joint 2 along y) and a tool 10 mm above the flange. Its numbers are exact.
#pragma once

#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"

#include <memory>

namespace tvx::test {

inline void BuildSlideRobot(Manipulator& robot) {
    robot.BuildDefault();
    while (robot.segments.GetSize() > 2) {
        robot.segments.DeleteAt(1);
    }
    const struct {
        const char* name;
        int component;
    } slides[] = {{"SlideX", kComponentX}, {"SlideY", kComponentY}};
    for (const auto& slide : slides) {
        auto segment = std::make_unique<Segment6DOF>();
        segment->name = slide.name;
        segment->joint.component = slide.component;
        robot.segments.InsertAt(robot.segments.GetSize() - 1, segment.release());
    }
    robot.SetSegmentParents();
    robot.name = "Slides";
    robot.GetTool().nominal.translation = {0, 0, 10};
}

inline ManipCalPose& AddPose(ManipulatorCalibration& calibration, const char* name, const GenVec& joints,
                             const Vector& nominal, const Vector& tip = {}) {
    auto pose = std::make_unique<ManipCalPose>();
    pose->name = name;
    pose->jointValues = joints;
    pose->nominalPosition = nominal;
    pose->toolTipOffset = tip;
    calibration.poses.Add(pose.get());
    return *pose.release();
}

} // namespace tvx::test
