// Finds each joint encoder's zero offset (0, 90, 180 or -90 degrees) and direction by trying every
// combination over the joints against a calibration's poses, and keeps the model that fits best.
// The search runs on the calling thread (recursively or in loops, six joints) or in jobs, one per
// processor, each taking an equal range of the enumeration.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/rudave/GenVec.h"
#include "platform/rudave/JobAggregator.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/VectorArrays.h"
#include "robotics/JointHypothesis.h"

#include <memory>
#include <vector>

class Manipulator;
class ManipulatorCalibration;
class TVXProgress;

class JointDiscovery : public CObject {
public:
    explicit JointDiscovery(ManipulatorCalibration& calibrationToSearch);
    ~JointDiscovery() override;
    JointDiscovery(const JointDiscovery&) = delete;
    JointDiscovery& operator=(const JointDiscovery&) = delete;

    void ContemplateHypotheses();
    // Six joints on the calling thread, scored by positionRms; the last combination stays applied.
    void InvestigateCombinationsOfHypotheses();
    void InvestigateCombinationsOfHypotheses2();
    // As many joints as the first pose has values (none searched above nine), in processorCount
    // jobs; the calibration is left untouched. An exception of a job is rethrown here.
    void InvestigateCombinationsOfHypothesesInThreads();
    // The mean difference of the distances from the first point to every other; 1000000.0 for
    // lists of different sizes.
    static double ComparePosesToNominal(VectorArray& nominal, VectorArray& computed);

    bool useRelativeDistances = true;
    DoubleArray history;
    std::unique_ptr<Manipulator> bestManipulator;
    double bestRms = 1000000.0;
    int combinationsEvaluated = 0;
    double searchSeconds = 0.0;
    TVXObArray<JointHypothesis> hypotheses;
    ManipulatorCalibration* calibration; // not owned
    std::unique_ptr<JobAggregator> jobs;
    int processorCount = 1;

private:
    void StartSearch();
    void EvaluateCombination(const std::vector<int>& combination);
    void _CombinationsRecursive(TVXObArray<JointHypothesis>& alternatives, int jointCount,
                                std::vector<int>& combination, int depth);

    TVXProgress* m_progress = nullptr; // registered during the recursive search only
};
