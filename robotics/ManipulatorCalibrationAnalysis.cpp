// The calibration's analysis around the solve: random starting values, tolerance, outliers, the
// results line, the base best fit, the flange offsets of repeated configurations and coverage.
#include "platform/rudave/PointBestFitMatrix.h"
#include "robotics/LibraryRandom.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"

#include <cmath>

// Overwrites each selected variable in the working model through its pointer; the old value is
// replaced, not shifted. No pose is evaluated here, so residuals and statistics still describe the
// model before the change until EvaluatePoses runs.
void ManipulatorCalibration::PerturbCalibrationVariables(const double& lengthRange,
                                                         const double& angleRange) {
    DropStaleVariables(); // the pointers of a list made before a chain rebuild lead nowhere
    RandomDataGenerator& random = LibraryRandom();
    for (ManipCalVariableManager::CalVarPointer* variable : variables.variables) {
        // A positive-only variable draws from Random and the rest from BiPolarRandom, so the sign
        // rule of the variable is settled before the range is applied.
        const double r = variable->isPositiveOnly ? random.Random() : random.BiPolarRandom();
        // Flexibilities share the angle range even when they are not flagged angular. With
        // lengthRange 2.0, angleRange 0.1 and r = 0.5, a length becomes 1.0 and an angle or
        // flexibility 0.05.
        const bool angular = variable->isAngular || variable->isFlexibility;
        *variable->valuePointer = r * (angular ? angleRange : lengthRange);
    }
}

// Works on the residuals stored by the last EvaluatePoses and switches off one pose per call. The
// statistics keep counting that pose until the poses are evaluated again, so a caller that removes
// several outliers should evaluate or solve between calls.
bool ManipulatorCalibration::UnCheckWorstOutlier(CString& message) {
    ManipCalPose* worst = nullptr;
    double largest = 0.0;
    for (ManipCalPose* pose : poses) {
        const double length = pose->positionResidual.Length();
        // Inactive poses carry residuals too, hence the test of the flag. The strict comparison
        // keeps the first of two equal errors, and a residual of exactly zero is not picked.
        if (pose->active && length > largest) {
            largest = length;
            worst = pose;
        }
    }
    // Reached when no active pose has an error above zero, which includes an empty list; the
    // message is then left untouched.
    if (worst == nullptr) {
        return false;
    }
    worst->active = false;
    message.Format("Eliminated Outlier: %s   Error: %.3f", worst->name.GetString(), largest);
    return true;
}

// Formats stored members without computing anything. The position statistics come from the last
// EvaluatePoses, the counts and robustness from the last RunCalibration, so the two groups can
// belong to different moments.
void ManipulatorCalibration::GetResultsString(CString& text) const {
    text.Format("RMS: %.3f, AVG: %.3f, MAX:%.3f,  Equations: %d, Variables: %d,  Robustness: %.6f",
                positionRms, positionAverage, positionMax, equationCount, variableCount, robustness);
}

bool ManipulatorCalibration::BestFitToolTipsToNominals() {
    Segment6DOF& base = manipulator->GetBase();
    const SixDOFVector savedNominal = base.nominal;
    const SixDOFVector savedOffsets = base.offsets;
    // Both records of the base are zeroed before the evaluation, so the fitted transform can serve
    // as the whole base and need not be combined with the earlier one.
    for (SixDOFVector* record : {&base.nominal, &base.offsets}) {
        record->translation.Zero();
        record->rotation.Zero();
    }
    EvaluatePoses();

    PointBestFitMatrix fit;
    fit.SetParameters(optimization);
    fit.SetSolverOptionFlag(solverFlag);
    fit.ClearPs();
    // Inactive poses stay out of the fit, but the evaluations before and after it still update
    // them.
    for (const ManipCalPose* pose : poses) {
        if (pose->active) {
            fit.AddPoint(pose->nominalPosition, pose->computedPosition, {1.0, 1.0, 1.0});
        }
    }
    // On failure both records go back, and the second evaluation is needed because the poses still
    // hold positions computed with a zeroed base.
    if (fit.Solve() == 0) {
        base.nominal = savedNominal;
        base.offsets = savedOffsets;
        EvaluatePoses();
        return false;
    }
    // The fitted frame goes into the nominal record while the offsets stay zero, so earlier base
    // offsets do not survive a successful fit.
    fit.GetTransform().GetTranslationRotation(base.nominal.translation, base.nominal.rotation);
    EvaluatePoses();
    return true;
}

// Groups poses with equal joint values and fits one flange offset for each group of three or more
// points. Although const, it changes the inOffsetTable marks of the poses and moves the working
// model, which stays at the joints of the last group tried.
bool ManipulatorCalibration::BuildOffsetTransformTableFromConsecutivePoints(
    ManipulatorOffsetTable& table) const {
    table.ClearTable();
    if (!useOffsetTable) {
        return false;
    }
    // Marks from an earlier build would make the grouping below pass over poses, so they are
    // cleared first.
    for (ManipCalPose* pose : poses) {
        pose->inOffsetTable = false;
    }
    for (std::size_t c = 0; c < poses.GetSize(); ++c) {
        ManipCalPose& first = *poses[c];
        if (first.inOffsetTable) {
            continue;
        }
        std::vector<Vector> nominal{first.nominalPosition};
        std::vector<Vector> computed{first.computedPosition};
        CDWordArray indices;
        indices.Add(static_cast<DWORD>(c));
        // The search runs to the end of the list, so equal configurations need not be neighbours.
        // With joints A, B, A, A the first pass collects poses 0, 2 and 3.
        for (std::size_t j = c + 1; j < poses.GetSize(); ++j) {
            ManipCalPose& other = *poses[j];
            if (!other.inOffsetTable && other.jointValues == first.jointValues) {
                nominal.push_back(other.nominalPosition);
                computed.push_back(other.computedPosition);
                indices.Add(static_cast<DWORD>(j));
                other.inOffsetTable = true;
            }
        }
        // One or two points do not determine a full rigid transform, so such groups get no entry.
        if (nominal.size() <= 2) {
            continue;
        }
        manipulator->SetJointValues(first.jointValues);
        manipulator->ForwardKinematics();
        // The points are stored in the part frame; the inverse flange frame carries them into the
        // flange frame, where the offset is to be expressed.
        const Transform partToFlange = !manipulator->GetFlange().inPart;
        PointBestFitMatrix fit;
        fit.SetParameters(optimization);
        fit.SetSolverOptionFlag(false);
        for (std::size_t k = 0; k < nominal.size(); ++k) {
            fit.AddPoint(partToFlange * nominal[k], partToFlange * computed[k], {1.0, 1.0, 1.0});
        }
        if (fit.Solve() != 0) {
            // Points and pose indices were added in the same order, so residual k belongs to
            // indices[k]; the report relies on that pairing.
            DoubleArray residuals;
            fit.GetResiduals(residuals);
            table.AddOffset(first.jointValues, fit.GetTransform(), residuals, indices);
            first.inOffsetTable = true;
        }
    }
    return table.items.GetSize() > 0;
}

// Weighted mean of the absolute joint differences. With weights 2 and 1 and differences 10 and 40
// the result is (20 + 40) / 3 = 20.
double ManipulatorCalibration::EvaluatePoseCoverageComponent(const GenVec& poseJoints,
                                                             const GenVec& candidate,
                                                             const GenVec& weights) const {
    double weightSum = 0.0;
    double distanceSum = 0.0;
    for (std::size_t i = 0; i < poseJoints.GetSize(); ++i) {
        // A zero weight takes a joint out of the mean, and joints beyond the end of the candidate
        // or the weights are passed over, so vectors of different lengths cause no read out of
        // bounds.
        if (i >= candidate.GetSize() || i >= weights.GetSize() || weights[i] == 0.0) {
            continue;
        }
        weightSum += weights[i];
        distanceSum += weights[i] * std::fabs(candidate[i] - poseJoints[i]);
    }
    // Without any weight there is no mean to form; 360 is returned, the same value the coverage
    // search starts from, so such a pose cannot come out as the nearest.
    return weightSum > 0.0 ? distanceSum / weightSum : 360.0;
}

// Distance from the candidate to its nearest pose; a large result means the configuration is far
// from those already taken. Inactive poses count as well, an empty list gives 360, and larger
// distances are cut to 360.
double ManipulatorCalibration::EvaluatePoseCoverage(const GenVec& candidate, const GenVec& weights) const {
    double nearest = 360.0;
    for (const ManipCalPose* pose : poses) {
        nearest = std::min(nearest, EvaluatePoseCoverageComponent(pose->jointValues, candidate, weights));
    }
    return nearest;
}
