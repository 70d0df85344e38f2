/*
 * Turns trial joint values into residuals for the solver by posing the real manipulator and
 * comparing its tool frame with the target. Each evaluation therefore moves the manipulator, and
 * leaves the unweighted errors in positionError and orientationError for InverseKinematics to
 * judge. The analytic Jacobian reads the frames left by the latest evaluation, so that evaluation
 * must have been at the point where the derivatives are wanted.
 */
#include "robotics/ManipulatorInverseKinematicsSystem.h"

#include "platform/rudave/TVXMatrix.h"
#include "robotics/Manipulator.h"
#include "robotics/ManipulatorInverseSolverParameters.h"
#include "robotics/SegmentKinds.h"

// The manipulator and parameters are held by reference and must outlive the system; the target is
// inverted once, as every evaluation needs it.
ManipulatorInverseKinematicsSystem::ManipulatorInverseKinematicsSystem(
    Manipulator& manipulator, const ManipulatorInverseSolverParameters& parameters, const GenVec& start,
    const Transform& target)
    : railFlag(manipulator.hasRail != 0 ? 1 : 0), m_manipulator(manipulator), m_parameters(parameters),
      m_start(start), m_target(target), m_targetInverse(!target) {}

void ManipulatorInverseKinematicsSystem::EvaluateResiduals(double* residuals) {
    GenVec joints(m_start.GetSize());
    std::size_t k = 0;
    // The rail is held at its start value; the variables fill the joints after it.
    if (railFlag != 0 && joints.GetSize() > 0) {
        joints[k++] = m_start[0];
    }
    for (std::size_t i = 0; i < variables.size() && k < joints.GetSize(); ++i) {
        joints[k++] = variables[i];
    }
    m_manipulator.SetJointValues(joints);
    m_manipulator.ForwardKinematics();

    // The tool as seen from the target frame, which is the identity when the target is reached. A
    // tool 2 mm along the target's x axis gives p = (2, 0, 0).
    Transform error = m_targetInverse * m_manipulator.GetTool().inBase;
    error.Normalize();
    const Vector p = error.GetTranslation();
    const Vector a = error.GetRotationDeltasAsAngleAxisDeg();
    const Vector pInBase = m_target.MultiplyRot(p);
    const Vector aInBase = m_target.MultiplyRot(a);
    positionError = pInBase.Length();
    orientationError = aInBase.Length();

    const double w = m_parameters.orientationWeight;
    const OptimizationParameters& o = m_parameters.optimization;
    // Component weights act along the target's own axes, so the residuals stay in that frame.
    // Otherwise they are in base axes, as the analytic Jacobian's rows are.
    const bool weighted = o.useToolOrientationWeighting;
    const Vector& position = weighted ? p : pInBase;
    const Vector orientation = weighted ? Vector(a.x * o.cx, a.y * o.cy, a.z * o.cz) : aInBase;
    const double values[6] = {position.x,        position.y,        position.z,
                              w * orientation.x, w * orientation.y, w * orientation.z};
    for (int i = 0; i < 6 && i < GetEquationCount(); ++i) {
        residuals[i] = values[i];
    }
}

bool ManipulatorInverseKinematicsSystem::UsesAnalyticJacobian(
    const Manipulator& manipulator, const ManipulatorInverseSolverParameters& parameters) {
    return manipulator.segments.GetSize() > 2 && manipulator.GetNumJointValues() == 6 &&
           !manipulator.HasNonThetaJointVariables() && !manipulator.HasCoupledJointVariables() &&
           manipulator.hasRail == 0 && !parameters.optimization.useToolOrientationWeighting;
}

void ManipulatorInverseKinematicsSystem::Jacobian(double* jacobian) {
    // The analytic matrix is 6 by 6, so the solver's own dimensions must agree with it as well.
    if (!UsesAnalyticJacobian(m_manipulator, m_parameters) ||
        static_cast<std::size_t>(GetVariableCount()) != 6 || GetEquationCount() != 6) {
        SystemSolver::Jacobian(jacobian);
        return;
    }
    TVXMatrix analytic;
    m_manipulator.GetJacobianInBase(analytic);
    Manipulator::ApplyOrientationWeightToJacobian(analytic, m_parameters.orientationWeight);
    analytic.GetGeneric(jacobian);
}
