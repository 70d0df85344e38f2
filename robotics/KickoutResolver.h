// Runs the least-squares calibration again and again from random starting values, in one job per
// processor, until StopNow; keeps the model of the best run and best, average and worst figures.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/rudave/JobAggregator.h"
#include "robotics/Manipulator.h"
#include "robotics/ManipulatorCalibration.h"

class KickoutResolverJob : public JobTrackedByAggregator {
public:
    // Until StopNow: a run, then random values for the next; the first run starts from the copy.
    void Run() override;

    ManipulatorCalibration calibration;
    Manipulator bestManipulator;
    double bestRms = 1000000.0;
    double worstRms = 0.0;
    int count = 0;
    double rmsSum = 0.0;
    double lengthRange = 1.0;
    double angleRange = 1.0;
};

class KickoutResolver : public CObject {
public:
    KickoutResolver();

    // Returns once every job has seen StopNow. The embedded calibration is not changed.
    void InitiateProcess();

    ManipulatorCalibration calibration;
    double lengthRange = 10.0;
    double angleRange = 5.0;
    int processorCount = 1;
    Manipulator bestManipulator;
    double bestRms = 1000000.0;
    double worstRms = 0.0;
    double averageRms = 0.0;
    int runCount = 0;
    double processSeconds = 0.0;
};
