// The newer encoding's path builders: lines and ellipses clipped to the projection area, each run
// of lit points with its ends doubled, dark moves between them.
#include "projector/trajectory/CTrajectory.h"

#include "projector/projection/CProjection.h"
#include "projector/projection/CProjectionEllipse.h"
#include "projector/projection/CProjectionLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Quorix::Device::Projector {

namespace {

using Geometry::CVector3D;

constexpr double kFullTurn = 6.283185307179586;
constexpr double kPiRadians = 3.141592653589793;
// Lines get a point at least every this many angle words.
constexpr int kLineStep = 256;
// Ellipse segments: about 250 per radian of view at the projector's distance, at least one per 30
// degrees of sweep. Above this many the ellipse is refused.
constexpr double kSegmentsPerRadian = 250.0;
constexpr double kMostEllipseSegments = 1000000.0;

// Compares the rounded angle words, so two different world points can count as the same place.
bool SamePlace(const CDevicePoint& a, const CDevicePoint& b) {
    return a.GetPhi() == b.GetPhi() && a.GetTheta() == b.GetTheta();
}

} // namespace

// Samples the line at even steps in world space and converts each sample to angles. A FALSE return
// can leave points already added; BuildNewer then clears the trajectory.
BOOL CTrajectory::AddLinePath(const CProjectionLine& line, const IDeviceTransform& transform) {
    CVector3D start;
    CVector3D end;
    if (!line.GetStart(start) || !line.GetEnd(end)) {
        return FALSE;
    }
    CDevicePoint da;
    CDevicePoint db;
    if (!transform.ClipSegment(start, end, da, db)) {
        // In clip mode 1 a segment that ClipSegment rejects is left out and counts as success; in
        // other modes it refuses the whole build.
        return m_clipMode == 1 ? TRUE : FALSE;
    }
    if (!MoveFromLast(da)) {
        return FALSE;
    }
    const int dTheta = std::abs(db.GetTheta() - da.GetTheta());
    // A theta span of 256 words gives one step, 257 gives 2 and 1000 gives 3 + 1 = 4. Phi does not
    // enter here.
    int n = dTheta > kLineStep ? dTheta / kLineStep + 1 : 1;
    if (m_olderEncoding != 0) {
        const int most = std::max(std::abs(db.GetPhi() - da.GetPhi()), dTheta);
        if (most > kLineStep) {
            n += most / kLineStep;
        }
    }
    const CVector3D step = end + -start;
    // Both ends are included, so n steps visit n + 1 places. With the ends doubled, n = 4 adds 7
    // points and n = 1 adds 4.
    for (int u = 0; u <= n; ++u) {
        CDevicePoint device;
        if (!transform.WorldToDevice(start + step * u / n, device)) {
            return FALSE;
        }
        const int copies = u == 0 || u == n ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            if (!AddPoint(device, line.Colour())) {
                return FALSE;
            }
        }
    }
    return TRUE;
}

// A safe form: a translation of length 0 or not finite, or a segment count not finite or above
// 1,000,000, refuses the ellipse before anything is added.
BOOL CTrajectory::AddEllipsePath(const CProjectionEllipse& ellipse, const IDeviceTransform& transform) {
    if (ellipse.Points() == nullptr) {
        return FALSE;
    }
    double sweep = ellipse.SweepAngle();
    // A negative sweep within one turn keeps its sign and runs the other way round, but -7.0 is
    // replaced by a positive full turn.
    if (sweep == 0.0 || std::fabs(sweep) > kFullTurn) {
        sweep = kFullTurn;
    }
    const double distance = transform.GetTranslation().Length();
    // Written as a negated comparison so that NaN is refused too.
    if (!(distance > 0.0) || !std::isfinite(distance)) {
        return FALSE;
    }
    // A full turn of radius 100 at distance 1000 gives trunc(6.283 * 250 * 0.1) = 157 segments.
    // For small or distant ellipses the second term, about 12 for a full turn, takes over.
    const double segments =
        std::max(std::trunc(std::fabs(sweep) * kSegmentsPerRadian * ellipse.RadiusA() / distance),
                 std::trunc(std::fabs(sweep) * 6.0 / kPiRadians));
    // Must come before the cast: converting NaN or a value beyond int's range is undefined. The
    // negated form catches NaN.
    if (!(segments <= kMostEllipseSegments)) {
        return FALSE;
    }
    // A sweep under 30 degrees can truncate to 0 segments, which would divide by zero below.
    const int n = std::max(static_cast<int>(segments), 1);
    const double start = ellipse.StartAngle();
    bool emitted = false;
    bool gap = false;
    CDevicePoint previousB;
    for (int k = 0; k < n; ++k) {
        CVector3D a = ellipse.PointAt(k * sweep / n + start);
        // The next pass computes its start with this same expression, so unclipped neighbours meet
        // at one device point and SamePlace drops the repeat.
        CVector3D b = ellipse.PointAt((k + 1) * sweep / n + start);
        CDevicePoint da;
        CDevicePoint db;
        if (!transform.ClipSegment(a, b, da, db)) {
            if (m_clipMode != 1) {
                return FALSE;
            }
            // Before the first visible piece this has no effect, since the branch for the first
            // piece does not look at it.
            gap = true;
            continue;
        }
        const unsigned colour = ellipse.Colour();
        bool ok = true;
        if (!emitted) {
            ok = MoveFromLast(da) && AddPoint(da, colour) && AddPoint(da, colour);
        } else {
            // After a gap, previousB is added a second time to end the old run, then a dark move
            // leads to da. The test below adds da once more to double the new start, unless it
            // lies where the old run ended.
            if (gap) {
                ok = AddPoint(previousB, colour) && AddMove(&previousB, &da) && AddPoint(da, colour);
            }
            if (ok && !SamePlace(da, previousB)) {
                ok = AddPoint(da, colour);
            }
        }
        if (!ok || !AddPoint(db, colour)) {
            return FALSE;
        }
        gap = false;
        previousB = db;
        emitted = true;
    }
    // Doubles the end of the last run. When every segment was clipped away in mode 1, nothing was
    // added and that is still a success.
    return emitted ? AddPoint(previousB, ellipse.Colour()) : TRUE;
}

// Points go straight into the trajectory, so a failure halfway would leave part of a drawing;
// Clear is therefore called on the whole trajectory. BuildOlder, which works on a copy, keeps the
// earlier path instead.
BOOL CTrajectory::BuildNewer(const CProjection& projection, const IDeviceTransform& transform) {
    for (const CProjectionPoint* primitive = projection.First(); primitive != nullptr;
         primitive = primitive->Next()) {
        // Stays FALSE for a primitive of any other kind, which fails the build.
        BOOL added = FALSE;
        if (primitive->Kind() == kLinePrimitive) {
            added = AddLinePath(static_cast<const CProjectionLine&>(*primitive), transform);
        } else if (primitive->Kind() == kEllipsePrimitive) {
            added = AddEllipsePath(static_cast<const CProjectionEllipse&>(*primitive), transform);
        }
        if (!added) {
            Clear();
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector
