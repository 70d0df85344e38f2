/*
 * Improves a pose for targets that lie in a plane. The current pose carries the points into the
 * plane frame, a linear least-squares fit finds the eight-parameter projective map from there to
 * the measured tangents, and the map is scaled and squared up into a rotation and translation.
 * These are applied on top of the current pose, and the errors are then taken from the result. The
 * fit record is written only at the end, so a FALSE return leaves it unchanged.
 */
#include "projector/calibration/pose/PoseEstimators.h"

#include "platform/win32/LastError.h"
#include "projector/calibration/pose/PoseMath.h"
#include "projector/calibration/pose/Residuals.h"
#include "projector/calibration/pose/SvdFitWork.h"

#include <cmath>
#include <memory>
#include <new>

namespace Quorix::Device::Projector {

namespace {

// One point in the plane frame with the tangents of its measured angles.
struct PlaneRecord {
    double x;
    double y;
    double tanPhi;
    double tanTheta;
};

// Row 2k fits tan(PHI), row 2k + 1 tan(THETA) of point k.
void homographyBasis(void* context, int row, double* values, int /*count*/) {
    // With h the unknowns, an even row states h0 x + h1 y + h2 + t (h6 x + h7 y) = -t, which is t
    // = -(h0 x + h1 y + h2) / (h6 x + h7 y + 1) without the division. Row 5 belongs to point 2 and
    // its tanTheta.
    const PlaneRecord& r = static_cast<const PlaneRecord*>(context)[row / 2];
    for (int j = 0; j < 6; ++j) {
        values[j] = 0.0;
    }
    const int first = row % 2 == 0 ? 0 : 3;
    const double t = row % 2 == 0 ? r.tanPhi : r.tanTheta;
    values[first] = r.x;
    values[first + 1] = r.y;
    values[first + 2] = 1.0;
    values[6] = r.x * t;
    values[7] = r.y * t;
}

} // namespace

BOOL EstimatePlanar(PoseFit& fit, const MeasuredPoint* points, int count) {
    const std::unique_ptr<PlaneRecord[]> records(new (std::nothrow)
                                                     PlaneRecord[static_cast<std::size_t>(count)]);
    SvdFitWork work;
    if (records == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Each point gives two rows, so the eight unknowns need at least four points to be determined.
    if (!work.Allocate(2 * count, 8)) {
        return FALSE;
    }
    for (int k = 0; k < count; ++k) {
        // Only x and y are kept, so the incoming pose must already bring the targets to z = 0.
        const Geometry::CVector3D plane = fit.rotation * points[k].world + fit.translation;
        PlaneRecord& r = records[k];
        r = {plane.x, plane.y, std::tan(points[k].phi * fit.scalePhi),
             std::tan(points[k].theta * fit.scaleTheta)};
        work.Y()[2 * k] = -r.tanPhi;
        work.Y()[2 * k + 1] = -r.tanTheta;
    }
    double h[8];
    if (!work.Fit(records.get(), homographyBasis, 8, h)) {
        return FALSE;
    }
    // A rotation's columns have length 1, so the root mean square length of the two fitted columns
    // is the map's scale. Lengths of 0.002 give s = 0.002 and lambda = -500.
    const double s =
        std::sqrt((h[0] * h[0] + h[1] * h[1] + h[3] * h[3] + h[4] * h[4] + h[6] * h[6] + h[7] * h[7]) / 2.0);
    // The negated comparison also rejects a scale that is not a number.
    if (!(s > 0.0) || !std::isfinite(s)) {
        return FALSE;
    }
    // The minus sign puts points with a positive denominator at negative z, matching the sign in
    // the rows.
    const double lambda = -1.0 / s;
    const Geometry::CVector3D column1 = Geometry::CVector3D(h[0], h[3], h[6]) * lambda;
    const Geometry::CVector3D column2 = Geometry::CVector3D(h[1], h[4], h[7]) * lambda;
    const double length1 = column1.Length();
    const double length2 = column2.Length();
    if (length1 == 0.0 || length2 == 0.0) {
        return FALSE;
    }
    const Geometry::CVector3D c1 = column1 / length1;
    const Geometry::CVector3D c2 = column2 / length2;
    // Split the columns' deviation from a right angle between them.
    const double g = Dot(c1, c2);
    // Each column gives up half of the overlap: for g = 0.02 the dot product drops to g^3 / 4 =
    // 0.000002.
    const Geometry::CVector3D d1 = Difference(c1, c2 * (g / 2.0));
    const Geometry::CVector3D d2 = Difference(c2, c1 * (g / 2.0));
    const Geometry::CVector3D n = Cross(d1, d2);
    const Geometry::CRotation3D columns(
        Geometry::CMatrix3Dx3D({d1.x, d2.x, n.x}, {d1.y, d2.y, n.y}, {d1.z, d2.z, n.z}));
    // The columns are no longer exactly of unit length; going through the angles rebuilds a
    // rotation from them.
    const Geometry::CVector3D angles = columns.angles();
    const Geometry::CRotation3D q(angles.x, angles.y, angles.z);

    // A point p maps to q (R p + t) + lambda (h2, h5, 1), so the old translation is rotated by q
    // too.
    fit.translation = q * fit.translation + Geometry::CVector3D(h[2], h[5], 1.0) * lambda;
    fit.rotation = Geometry::CRotation3D(Product(q, fit.rotation));
    const ResidualFigures figures =
        Residuals(fit.rotation, fit.translation, points, count, 1.0 / fit.scalePhi, 1.0 / fit.scaleTheta);
    fit.meanError = figures.mean;
    fit.maxError = figures.max;
    return TRUE;
}

} // namespace Quorix::Device::Projector
