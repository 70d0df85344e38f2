// Inverse kinematics: a least-squares solve over the active joints, judged against the tolerances
// and the joint limits; the analytic Jacobian of the six-revolute robot.
#include "robotics/Manipulator.h"

#include "platform/mfc/CStringArray.h"
#include "platform/rudave/TVXLang.h"
#include "platform/rudave/TVXMatrix.h"
#include "robotics/ManipulatorInverseKinematicsSystem.h"
#include "robotics/ManipulatorInverseSolverParameters.h"
#include "robotics/SegmentKinds.h"

#include <numbers>

namespace {

// The format must take two doubles and a string, in that order. An error of 0.25 against a
// tolerance of 0.1 ends in FAILED; an error equal to the tolerance does not.
CString errorLine(const char* format, double error, double tolerance) {
    CString line;
    line.Format(format, error, tolerance, error > tolerance ? "FAILED" : "");
    return line;
}

} // namespace

bool Manipulator::InverseKinematics(const Transform& target, ManipulatorInverseSolverParameters& parameters,
                                    CStringArray& messages, InverseKinematicsResult* result) {
    // Kept for two uses: the rail value during the solve, and the way back if it fails.
    GenVec start;
    GetJointValues(start);
    ManipulatorInverseKinematicsSystem system(*this, parameters, start, target);
    system.SetParameters(parameters.optimization, 0);
    // A rail comes first among the joint values and is not solved for. With seven values and a
    // rail there are six variables, and variable 0 is start[1].
    const int variableCount = GetNumJointValues() - system.railFlag;
    bool solved = true;
    if (variableCount > 0) {
        system.Prepare(6, variableCount);
        for (int i = 0; i < variableCount; ++i) {
            system.variables[static_cast<std::size_t>(i)] =
                start[static_cast<std::size_t>(system.railFlag + i)];
            system.steps[static_cast<std::size_t>(i)] = parameters.optimization.angularStep;
        }
        solved = system.Solve() != 0;
    } else {
        // Nothing to move: the start itself is judged.
        system.Prepare(6, 0);
        double residuals[6];
        // Called for its side effects: it poses the manipulator and sets the two errors judged
        // below. The residuals themselves are not used.
        system.EvaluateResiduals(residuals);
        ++system.evaluations;
    }
    // Filled before the verdict, so the caller also gets the errors of a failed solve.
    if (result != nullptr) {
        result->analyticJacobian =
            variableCount > 0 && ManipulatorInverseKinematicsSystem::UsesAnalyticJacobian(*this, parameters);
        result->evaluations = system.evaluations;
        result->positionError = system.positionError;
        result->orientationError = system.orientationError;
    }
    if (solved) {
        if (parameters.positionTolerance < system.positionError ||
            system.orientationError > parameters.orientationTolerance) {
            messages.Add(TVXLang.Translate("No Inverse Kinematic Solution found."));
            messages.Add(errorLine("Position: error = %.3f, tolerance = %.3f %s", system.positionError,
                                   parameters.positionTolerance));
            messages.Add(errorLine("Orientation: error = %.3f, tolerance = %.3f (deg.) %s",
                                   system.orientationError, parameters.orientationTolerance));
        } else {
            CString names;
            // Success returns from here without restoring, so the manipulator stays in the solved
            // pose.
            if (AreJointValuesWithinLimits(names, true)) {
                return true;
            }
            messages.Add(TVXLang.Translate("Joint Limits Exceeded on:"));
            messages.Add(names);
        }
    }
    // Every failure ends here. The solve moved the manipulator itself, so the joints go back to
    // the start and the frames are recomputed to match.
    SetJointValues(start);
    ForwardKinematics();
    return false;
}

// Each column is the tool's motion per degree of one joint, turning about its link's z axis. With
// t the tool point in the link frame, the velocity is z cross t = (-t.y, t.x, 0), rotated into the
// base. For an unrotated link and t = (1000, 0, 0) the position rows are (0, 17.45, 0) mm and the
// orientation rows (0, 0, 1) degrees. The frames are read as they stand, so ForwardKinematics must
// have run for the current joints.
void Manipulator::GetJacobianInBase(TVXMatrix& jacobian) {
    const std::vector<Segment*> active = ActiveJointSegments();
    jacobian.SetSize(6, active.size());
    const Vector toolPoint = GetTool().inBase.GetTranslation();
    constexpr double kDegToRad = std::numbers::pi / 180.0;
    for (std::size_t k = 0; k < active.size(); ++k) {
        const Segment& link = *active[k];
        const double sign = link.joint.IsEncoderMinus() ? -1.0 : 1.0;
        const Transform& m = link.inBase;
        const Vector t = (!m) * toolPoint;
        for (std::size_t r = 0; r < 3; ++r) {
            jacobian(r, k) = (m.M[r][1] * t.x - m.M[r][0] * t.y) * kDegToRad * sign;
            jacobian(3 + r, k) = m.M[r][2] * sign;
        }
    }
}

// Rows 3 and up are the orientation rows; the weight must be the one EvaluateResiduals puts on the
// same residuals.
void Manipulator::ApplyOrientationWeightToJacobian(TVXMatrix& jacobian, const double& weight) {
    for (std::size_t r = 3; r < jacobian.GetNumRows(); ++r) {
        for (std::size_t c = 0; c < jacobian.GetNumCols(); ++c) {
            jacobian(r, c) *= weight;
        }
    }
}
