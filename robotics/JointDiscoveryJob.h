// One share of a threaded joint search: a range of the combination enumeration, evaluated on the
// job's own copy of the calibration.
#pragma once

#include "platform/rudave/JobAggregator.h"
#include "robotics/JointHypothesis.h"
#include "robotics/ManipulatorCalibration.h"

#include <cstdint>
#include <memory>

class JointDiscoveryJob : public JobTrackedByAggregator {
public:
    JointDiscoveryJob();
    ~JointDiscoveryJob() override;

    void Run() override;

    ManipulatorCalibration calibration;
    TVXObArray<JointHypothesis> hypotheses;
    bool useRelativeDistances = true;
    std::size_t jointCount = 0;
    std::int64_t firstCombination = 0;
    std::int64_t combinationCount = 0;
    std::unique_ptr<Manipulator> bestManipulator;
    double bestRms = 1000000.0;
    int count = 0;
};
