// The least-squares system of one inverse-kinematics solve: the active joints (less a rail) are the
// solver variables, the six residuals the tool's position and weighted orientation error.
#pragma once

#include "platform/rudave/GenVec.h"
#include "platform/rudave/SystemSolver.h"
#include "platform/rudave/Transform.h"

class Manipulator;
class ManipulatorInverseSolverParameters;

class ManipulatorInverseKinematicsSystem : public SystemSolver {
public:
    ManipulatorInverseKinematicsSystem(Manipulator& manipulator,
                                       const ManipulatorInverseSolverParameters& parameters,
                                       const GenVec& start, const Transform& target);

    void EvaluateResiduals(double* residuals) override;
    // The analytic Jacobian where it applies (UsesAnalyticJacobian), else forward differences.
    void Jacobian(double* jacobian) override;

    // Six theta joints on the robot links, none coupled, no rail, no component weighting.
    static bool UsesAnalyticJacobian(const Manipulator& manipulator,
                                     const ManipulatorInverseSolverParameters& parameters);

    double positionError = 0.0;
    double orientationError = 0.0;
    int railFlag = 0;

private:
    Manipulator& m_manipulator;
    const ManipulatorInverseSolverParameters& m_parameters;
    GenVec m_start;
    Transform m_target;
    Transform m_targetInverse;
};
