/*
 * Turns the estimated pose into the solver's parameter vector, iterates on it, and turns the
 * result back into a pose that must beat the estimate to be kept. The model's values are already
 * residuals, so the solver fits them to targets of 0 with equal weights. The solver state, the
 * matrices, chi-square and the damping carry over from step to step, and the closing step has to
 * use the same ones. The incoming residual figures must be in device degrees, since they are
 * compared in that unit before being converted.
 */
#include "projector/calibration/pose/Refine.h"

#include "platform/win32/LastError.h"
#include "projector/calibration/pose/PoseMath.h"
#include "projector/calibration/pose/RefineModel.h"
#include "projector/calibration/pose/Residuals.h"
#include "projector/solvers/LevenbergMarquardt.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace Quorix::Device::Projector {

namespace {

using Solvers::kParameters;

constexpr double kLambdaLimit = 1e7;
constexpr int kMaxSteps = 1000;

// A kParameters x kParameters matrix with row pointers.
struct SquareMatrix {
    double values[kParameters][kParameters] = {};
    // These point into the object's own values, so a member-wise copy would still refer to the
    // source's storage.
    double* rows[kParameters];
    SquareMatrix() {
        for (int i = 0; i < kParameters; ++i) {
            rows[i] = values[i];
        }
    }
};

bool isFiniteRotation(const Geometry::CMatrix3Dx3D& r) {
    return IsFinite(r.row(0)) && IsFinite(r.row(1)) && IsFinite(r.row(2));
}

} // namespace

BOOL Refine(PoseFit& fit, const MeasuredPoint* points, int count, FitAccount& account) {
    const int rows = 2 * count;
    // Targets 0 and deviations 1, one each per row.
    const std::unique_ptr<double[]> data(new (std::nothrow) double[2 * static_cast<std::size_t>(rows)]);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    double* const y = data.get();
    double* const sig = y + rows;
    for (int i = 0; i < rows; ++i) {
        y[i] = 0.0;
        sig[i] = 1.0;
    }

    double a[kParameters] = {};
    const Geometry::CVector3D angles = fit.rotation.angles();
    a[0] = angles.x;
    a[1] = angles.y;
    a[2] = angles.z;
    const Geometry::CVector3D& t = fit.translation;
    // A zero distance has no reciprocal: a3 .. a5 then start at 0, the point where the conversion
    // back also yields a zero translation.
    if (t.z != 0.0) {
        a[3] = t.x / t.z;
        a[4] = t.y / t.z;
        a[5] = 1.0 / t.z;
    }
    // The model multiplies radians by these factors, hence the reciprocals of radians per device
    // degree.
    a[RefineModel::kPhiFactor] = 1.0 / fit.scalePhi;
    a[RefineModel::kThetaFactor] = 1.0 / fit.scaleTheta;
    // 1 lets the solver vary a parameter and 0 holds it. The correction coefficients stay held at
    // 0, and the two factors are freed only with the scaling switch.
    int ia[kParameters] = {1, 1, 1, 1, 1, 1};
    ia[RefineModel::kPhiFactor] = fit.scaling ? 1 : 0;
    ia[RefineModel::kThetaFactor] = fit.scaling ? 1 : 0;

    RefineModel model(points);
    Solvers::LevenbergMarquardtState state;
    SquareMatrix covar;
    SquareMatrix alpha;
    double chiSquare = std::numeric_limits<double>::max();
    // The loop continues past the first step only if that step replaces this negative start by a
    // positive damping.
    double lambda = -1.0;
    account.solverCalls = 0;
    account.refined = false;
    // A damping that underflowed to 0 would make the next step the closing one: it ends the loop too.
    BOOL stepped = FALSE;
    do {
        stepped = Solvers::LevenbergMarquardtStep(state, model, y, sig, rows, a, ia, covar.rows, alpha.rows,
                                                  &chiSquare, &lambda);
        ++account.solverCalls;
    } while (stepped && lambda > 0.0 && lambda < kLambdaLimit && account.solverCalls < kMaxSteps);
    // A damping of 0 asks for the closing step. It runs even after a failed step and is counted,
    // so solverCalls can reach kMaxSteps + 1.
    lambda = 0.0;
    const BOOL closed = Solvers::LevenbergMarquardtStep(state, model, y, sig, rows, a, ia, covar.rows,
                                                        alpha.rows, &chiSquare, &lambda);
    ++account.solverCalls;
    account.chiSquare = chiSquare;
    if (!closed) {
        fit.meanError /= fit.scalePhi;
        fit.maxError /= fit.scalePhi;
        return FALSE;
    }

    const Geometry::CRotation3D rotation(a[0], a[1], a[2]);
    // Undoes the division by t.z: a3 = 0.1 and a5 = -0.0005 give z = -2000 and t.x = -200.
    const double z = a[5] != 0.0 ? 1.0 / a[5] : 0.0;
    const Geometry::CVector3D translation(a[3] * z, a[4] * z, z);
    const ResidualFigures figures = Residuals(rotation, translation, points, count,
                                              a[RefineModel::kPhiFactor], a[RefineModel::kThetaFactor]);
    // With the switch off the factors stay as they are (1 / (1 / s) may differ from s in the last bit).
    const double scalePhi = fit.scaling ? 1.0 / a[RefineModel::kPhiFactor] : fit.scalePhi;
    const double scaleTheta = fit.scaling ? 1.0 / a[RefineModel::kThetaFactor] : fit.scaleTheta;
    const bool finite = isFiniteRotation(rotation) && IsFinite(translation) && std::isfinite(scalePhi) &&
                        std::isfinite(scaleTheta) && std::isfinite(figures.mean) &&
                        std::isfinite(figures.max);
    // Improving one figure is enough, even if the other gets worse.
    if (finite && (fit.meanError > figures.mean || fit.maxError > figures.max)) {
        fit.rotation = rotation;
        fit.translation = translation;
        fit.scalePhi = scalePhi;
        fit.scaleTheta = scaleTheta;
        fit.meanError = figures.mean / scalePhi;
        fit.maxError = figures.max / scalePhi;
        account.refined = true;
    } else {
        // The rejected case converts too, so the stored unit does not depend on which pose was
        // kept.
        fit.meanError /= fit.scalePhi;
        fit.maxError /= fit.scalePhi;
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector
