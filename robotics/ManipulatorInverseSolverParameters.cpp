/*
 * Copies, archives and scales the solver settings; the record is a version byte, three doubles and
 * the optimization record.
 */
#include "robotics/ManipulatorInverseSolverParameters.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(ManipulatorInverseSolverParameters, CObject, 0)

ManipulatorInverseSolverParameters&
ManipulatorInverseSolverParameters::operator=(const ManipulatorInverseSolverParameters& other) {
    optimization = other.optimization;
    positionTolerance = other.positionTolerance;
    orientationTolerance = other.orientationTolerance;
    orientationWeight = other.orientationWeight;
    return *this;
}

void ManipulatorInverseSolverParameters::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{0} << positionTolerance << orientationTolerance << orientationWeight;
    } else {
        BYTE version = 0;
        // The version is read to step past its byte; it does not change what follows.
        ar >> version >> positionTolerance >> orientationTolerance >> orientationWeight;
    }
    optimization.Serialize(ar);
}

void ManipulatorInverseSolverParameters::Scale(const double& factor) {
    optimization.Scale(factor);
    positionTolerance *= factor;
    // The weight is in mm per degree, so it scales as a length does.
    orientationWeight *= factor;
}
