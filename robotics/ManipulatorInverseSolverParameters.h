// Settings and tolerances of inverse kinematics, as the host stores them.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/rudave/OptimizationParameters.h"

class ManipulatorInverseSolverParameters : public CObject {
    DECLARE_SERIAL(ManipulatorInverseSolverParameters)

public:
    ManipulatorInverseSolverParameters() = default;
    ManipulatorInverseSolverParameters(const ManipulatorInverseSolverParameters& other) : CObject() {
        *this = other;
    }
    ManipulatorInverseSolverParameters& operator=(const ManipulatorInverseSolverParameters& other);

    // Version 0: the three tolerances and weights, then the optimization record.
    void Serialize(CArchive& ar) override;
    // Scales the optimization record, the position tolerance and the orientation weight; the
    // orientation tolerance in degrees stays.
    void Scale(const double& factor);

    OptimizationParameters optimization;
    double positionTolerance = 0.1;    // mm
    double orientationTolerance = 0.1; // degrees
    double orientationWeight = 1.0;    // residual mm per degree of orientation error
};
