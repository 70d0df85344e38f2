// The default robot's links as a KDL chain, for checks against KDL's solvers.
#pragma once

#include "platform/rudave/Angles.h"
#include "robotics/Manipulator.h"
#include "robotics/SegmentKinds.h"

#include <kdl/chain.hpp>

// Each revolute joint turns before its own theta and d, followed by the next link's alpha and a; a
// minus encoder turns its joint the other way.
inline KDL::Chain kdlChain(Manipulator& robot) {
    using rudave::kDegToRad;
    KDL::Chain chain;
    const auto link = [&](std::size_t i) -> const DHVector& {
        return dynamic_cast<const SegmentDH&>(*robot.segments[i]).nominal;
    };
    const auto xStep = [](const DHVector& p) {
        return KDL::Frame(KDL::Rotation::RotX(p.alpha * kDegToRad), KDL::Vector(p.a, 0, 0));
    };
    chain.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::None), xStep(link(1))));
    for (std::size_t i = 1; i <= 6; ++i) {
        KDL::Frame tip(KDL::Rotation::RotZ(link(i).theta * kDegToRad), KDL::Vector(0, 0, link(i).d));
        if (i < 6) {
            tip = tip * xStep(link(i + 1));
        }
        const double scale = robot.segments[i]->joint.IsEncoderMinus() ? -1.0 : 1.0;
        chain.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::RotZ, scale), tip));
    }
    return chain;
}
