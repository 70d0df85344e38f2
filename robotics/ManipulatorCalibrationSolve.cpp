// The calibration's evaluation, equations and solve.
#include "platform/rudave/MonitorDuration.h"
#include "robotics/ManipCalSystem.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"

#include <cmath>

// Runs the model through the poses in list order, fills in their results and then the statistics.
// The solver calls it for every residual evaluation, so its cost is mainly the number of
// forward-kinematics runs.
void ManipulatorCalibration::EvaluatePoses() {
    GenVec savedJoints;
    manipulator->GetJointValues(savedJoints);
    // Copied by value because the loop sets other loads on the manipulator; poses without a load
    // of their own must keep getting the original one.
    const ManipulatorDeflection savedLoad = manipulator->toolLoad;

    // The configuration of the last forward kinematics; nothing is evaluated at first.
    bool evaluated = false;
    // The cache is local, so changed offsets between two calls cannot leave old frames in use. It
    // remembers one configuration: joints A, A, B, A with equal loads take three runs, which makes
    // it worthwhile to keep repeated poses adjacent.
    GenVec cachedJoints;
    ManipulatorDeflection cachedLoad;

    DoubleArray positions;
    DoubleArray orientations;
    double largest = 0.0;
    CString worst;
    for (ManipCalPose* pose : poses) {
        const ManipulatorDeflection& load = pose->useOwnToolLoad ? *pose->toolLoad : savedLoad;
        if (!evaluated || load != cachedLoad || !(pose->jointValues == cachedJoints)) {
            manipulator->SetJointValues(pose->jointValues);
            manipulator->SetToolLoad(load);
            manipulator->ForwardKinematics();
            ++forwardKinematicsRuns;
            evaluated = true;
            cachedJoints = pose->jointValues;
            cachedLoad = load;
        }
        const Transform& toolInPart = manipulator->toolInPart;
        pose->computedPosition = toolInPart * pose->toolTipOffset;
        pose->positionResidual = pose->computedPosition - pose->nominalPosition;
        // Without useOrientation the stored orientation residual is left as it was, so readers
        // have to check the flag first.
        if (pose->useOrientation) {
            // The nominal tool frame seen from the computed one. Clearing the translation leaves
            // the pure rotation between them, since position is already covered by the position
            // residual.
            Transform difference = (!toolInPart) * pose->nominalToolTransform;
            difference.SetTranslation(Vector());
            pose->orientationResidual = difference.GetRotationDeltasAsAngleAxisDeg();
        }
        pose->computedToolTransform = toolInPart;
        // Inactive poses have their results by now but stay out of the statistics, so they can be
        // shown without affecting the fit.
        if (!pose->active) {
            continue;
        }
        const double length = pose->positionResidual.Length();
        positions.Add(length);
        // The strict comparison names the first of equal errors; with no error above zero the
        // worst name is empty.
        if (length > largest) {
            largest = length;
            worst = pose->name;
        }
        if (pose->useOrientation) {
            orientations.Add(pose->orientationResidual.Length());
        }
    }
    // Taken over the residual lengths: 3 and 4 give an average of 3.5, a maximum of 4 and an RMS
    // of about 3.536.
    positionRms = positions.RMS();
    positionAverage = positions.AverageAbs();
    positionMax = positions.AbsMax();
    worstPoseName = worst;
    orientationRms = orientations.RMS();
    orientationAverage = orientations.AverageAbs();
    orientationMax = orientations.AbsMax();

    // Joints and load return to the caller's values, but no forward kinematics follows here; a
    // caller that needs frames for the restored joints has to run it.
    manipulator->SetJointValues(savedJoints);
    manipulator->SetToolLoad(savedLoad);
}

// Must count by the same conditions as EvaluateResiduals writes. Ten active poses, four of them
// with orientation and a nonzero weight, give 4 * 6 + 6 * 3 = 42 equations.
int ManipulatorCalibration::GetEquationCount() const {
    int count = 0;
    for (const ManipCalPose* pose : poses) {
        if (pose->active) {
            count += pose->useOrientation && orientationWeight != 0.0 ? 6 : 3;
        }
    }
    return count;
}

void ManipulatorCalibration::ApplyBaseAndToolDOFToManip() {
    Segment6DOF& base = manipulator->GetBase();
    Segment6DOF& tool = manipulator->GetTool();
    // All three flag sets get the same value, so the base and tool choice does not depend on the
    // robot mode used afterwards.
    for (SixDOFFlags* flags : {&base.fullFlags, &base.partialFlags, &base.customFlags}) {
        flags->SetAll(baseCalMode == 1);
    }
    for (SixDOFFlags* flags : {&tool.fullFlags, &tool.partialFlags, &tool.customFlags}) {
        if (toolCalMode == 2) {
            flags->SetXYZOnly();
        } else {
            flags->SetAll(toolCalMode == 1);
        }
    }
}

// The order matters: flags decide which variables are extracted, and their number sizes the
// system. The solver then works through EvaluateResiduals, which writes trial values straight into
// the working model.
bool ManipulatorCalibration::RunCalibration(bool useHookeJeeves, bool hookeJeevesOption) {
    const MonitorDuration duration("ManipulatorCalibration::RunCalibration", false);
    ApplyBaseAndToolDOFToManip();
    // The correlation stays as it was until a least-squares run replaces it.
    variables.variables.RemoveAll();
    variables.covariance.Clear();
    variables.gradient.clear();
    manipulator->ExtractCalibrationVariables(robotCalMode, variables);
    // Ties the list to the current chain, so DropStaleVariables can later tell whether its
    // pointers still lead to live segments.
    m_variablesChain = manipulator->GetChainRebuildCount();
    equationCount = GetEquationCount();
    variableCount = static_cast<int>(variables.variables.GetSize());

    ManipCalSystem system(this);
    system.optionFlag = solverFlag;
    system.usePatternMoves = hookeJeevesOption;
    system.Prepare(equationCount, variableCount);
    system.SetParameters(optimization, 0);
    for (std::size_t i = 0; i < variables.variables.GetSize(); ++i) {
        const ManipCalVariableManager::CalVarPointer& variable = *variables.variables[i];
        // The solve starts from the model's present values, so a perturbed or earlier calibrated
        // model is the starting point.
        system.variables[i] = *variable.valuePointer;
        // Flexibility is tested first, so a variable flagged both flexible and angular gets the
        // flexibility step.
        system.steps[i] = variable.isFlexibility ? optimization.flexibilityStep
                          : variable.isAngular   ? optimization.angularStep
                                                 : optimization.lengthStep;
    }

    int result = 0;
    // The pattern search yields neither covariance nor gradient; both stay empty as cleared above.
    if (useHookeJeeves) {
        result = system.SolveHookeAndJeeves();
    } else {
        result = system.Solve();
        system.ComputeSolutionParameterCovariance(variables.covariance);
        const std::size_t n = variables.covariance.GetNumRows();
        variables.correlation.SetSize(n, n);
        std::vector<double> scale(n, 0.0); // 0 where the variance is not above 0
        for (std::size_t k = 0; k < n; ++k) {
            if (variables.covariance(k, k) > 0.0) {
                scale[k] = 1.0 / std::sqrt(variables.covariance(k, k));
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t l = 0; l < n; ++l) {
                // Covariance divided by both standard deviations. Variances 4 and 9 with
                // covariance 3 give 3 * 1/2 * 1/3 = 0.5. A scale of 0 turns the whole row and
                // column into zeros, including the diagonal, and avoids a division by zero.
                variables.correlation(k, l) = variables.covariance(k, l) * scale[k] * scale[l];
            }
        }
        system.Gradient(variables.gradient);
    }
    // Not tied to the solver's success: the nominal list is replaced after a failed run too.
    if (pullMeasuredAfterRun) {
        PullMeasuredValuesFromPoses();
    }
    GetRangeOfMotion(rangeOfMotion);
    robustness = system.robustness;
    return result != 0;
}

// Called by the solver with its trial values in variables. It puts them into the model, evaluates
// the poses and lists the weighted residuals, so the model always holds the trial evaluated last.
void ManipCalSystem::EvaluateResiduals(double* residuals) {
    ManipulatorCalibration& calibration = *m_calibration;
    GenVec values(variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) {
        values[i] = variables[i];
    }
    calibration.variables.SetVariables(values);
    calibration.EvaluatePoses();

    const OptimizationParameters& o = calibration.optimization;
    const double w = calibration.orientationWeight;
    // Without tool orientation weighting the factors are 1, leaving just the common orientation
    // weight.
    const Vector weights = o.useToolOrientationWeighting ? Vector(o.cx, o.cy, o.cz) : Vector(1.0, 1.0, 1.0);
    const auto m = static_cast<std::size_t>(GetEquationCount());
    std::size_t at = 0;
    const auto put = [&](double value) {
        // Writing stops at the number of equations, so the solver's buffer is not overrun even if
        // the poses would supply more.
        if (at < m) {
            residuals[at++] = value;
        }
    };
    for (const ManipCalPose* pose : calibration.poses) {
        if (!pose->active) {
            continue;
        }
        // Position residuals enter unweighted and set the scale against which the orientation
        // weight is chosen.
        put(pose->positionResidual.x);
        put(pose->positionResidual.y);
        put(pose->positionResidual.z);
        // The same test as in GetEquationCount; if the two differed, the equations would no longer
        // match the count the system was prepared with. A component of 2.0 with w = 0.1 and a
        // factor of 0.5 contributes 0.1.
        if (pose->useOrientation && w != 0.0) {
            put(pose->orientationResidual.x * w * weights.x);
            put(pose->orientationResidual.y * w * weights.y);
            put(pose->orientationResidual.z * w * weights.z);
        }
    }
}
