/*
 * Turns a projection's lines and ellipses into one closed run of device points whose density
 * follows ends and corners. Trace drives the rest: it merges collinear lines, then for each
 * primitive moves dark from the current position to its start and appends the lit points along it,
 * and finally moves back to record 0. Move and LinePoints share Spacing, which yields offsets in
 * angle words, while EllipsePoints ramps the ellipse's parameter angle. MergeLines has to run
 * first because LinePoints reads the join cosine it writes. The helpers write past the caller's
 * counter and store the new index last, so a failed helper leaves its records uncounted.
 */
#include "projector/trajectory/RampedPath.h"

#include "platform/win32/LastError.h"
#include "projector/projection/CProjection.h"
#include "projector/projection/CProjectionEllipse.h"
#include "projector/projection/CProjectionLine.h"

#include <algorithm>
#include <cmath>

namespace Quorix::Device::Projector::RampedPath {

namespace {

using Geometry::CVector3D;

// Steps and ramp floors are in angle words, where 32768 stands for 45 degrees, so a move step of
// 8192 is 11.25 degrees.
constexpr double kMoveStep = 8192.0;
constexpr double kMoveRampFloor = 2.0;
constexpr double kLineStep = 1024.0;
constexpr double kLineRampFloor = 128.0;
// In device degrees and far below the rounding of ordinary angles, so in practice two ends touch
// when their computed angles are equal.
constexpr double kTouching = 1e-20;
// Compared with 1 - cosine, which admits a bend of up to about 0.26 degrees.
constexpr double kSameDirection = 1e-5;
constexpr double kFullTurn = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kEllipsePointsPerDegreeAndUnit = 0.002;
constexpr int kFewestEllipseSegments = 8;

bool Fail(DWORD error) {
    SetLastError(error);
    return false;
}

// The arguments are int, so the absolute value of -32768 does not overflow; a negative limit
// refuses every point.
bool WithinLimit(int phi, int theta, int limit) {
    return std::abs(phi) <= limit && std::abs(theta) <= limit;
}

// The spacing of a run of length d: m - 1 middle points every s (or none and s = d), ramp length
// q = s / 4 and the number of halvings k of q until it is no longer above floor.
struct Spacing {
    int middle = 0;
    double step = 0.0;
    double ramp = 0.0;
    int halvings = 0;

    // For d = 20000 and a step length of 8192 the quotient truncates to 2, so the step stretches
    // to 10000 and one middle point remains. The ramp is 2500, and 11 halvings bring it below a
    // floor of 2, which makes 2 * 11 + 1 + 2 = 25 points.
    Spacing(double d, double stepLength, double floor) {
        middle = static_cast<int>(d / stepLength);
        step = d;
        if (middle != 0) {
            step = d / middle;
            --middle;
        }
        ramp = step / 4.0;
        for (double x = ramp; x > floor; x /= 2.0) {
            ++halvings;
        }
    }

    // Has to agree with ForEachOffset plus the two ends: callers check the capacity once with this
    // number and then write without a bounds check.
    int PointCount() const { return 2 * halvings + middle + 2; }

    // The offsets from the start in run units, in path order, without the two ends.
    template <class Visit> bool ForEachOffset(Visit visit) const {
        // Starts with the smallest offset, so the points spread out from the start: 2.44, 4.88 and
        // so on up to 2500 in the example of 20000.
        for (int e = halvings - 1; e >= 0; --e) {
            if (!visit(ramp / std::ldexp(1.0, e), false)) {
                return false;
            }
        }
        for (int i = 1; i <= middle; ++i) {
            if (!visit(i * step, false)) {
                return false;
            }
        }
        // These offsets are measured back from the end and shrink, so the points close up on it;
        // true tells the visitor to subtract.
        for (int e = 0; e < halvings; ++e) {
            if (!visit(ramp / std::ldexp(1.0, e), true)) {
                return false;
            }
        }
        return true;
    }
};

// The sum is formed in int and cannot wrap as a WORD would; exactly 10,000 records still fit.
bool Fits(WORD counter, int points) {
    return counter + points <= kCapacity;
}

} // namespace

// 30 degrees give 21845.33, hence 21845. 45 degrees would give 32768, one more than a SHORT holds.
int Limit(float maxAngle) {
    const double limit = std::trunc(static_cast<double>(maxAngle) * 32768.0 / 45.0);
    if (!std::isfinite(limit) || limit < 0.0) {
        return -1;
    }
    return static_cast<int>(std::min(limit, 32767.0));
}

// Any non-zero red or green byte sets its laser bit and blue is ignored: 0x0A00FF00 gives 0x1AFF.
WORD LitFlags(unsigned colour) {
    WORD flags = static_cast<WORD>(((colour >> 24) & 0x0F) << 8 | 0xFF);
    if ((colour & 0x00FF0000) != 0) {
        flags |= 0x2000;
    }
    if ((colour & 0x0000FF00) != 0) {
        flags |= 0x1000;
    }
    return flags;
}

bool Move(const CDevicePoint& a, const CDevicePoint& b, int limit, CDevicePoint* points, WORD& counter) {
    const double dPhi = b.GetPhi() - a.GetPhi();
    const double dTheta = b.GetTheta() - a.GetTheta();
    const double d = std::sqrt(dPhi * dPhi + dTheta * dTheta);
    // Equal ends need no move, and the divisions by d below rely on this exit.
    if (d == 0.0) {
        return true;
    }
    const double uPhi = dPhi / d;
    const double uTheta = dTheta / d;
    const Spacing spacing(d, kMoveStep, kMoveRampFloor);
    if (!Fits(counter, spacing.PointCount())) {
        return Fail(kPointsDoNotFit);
    }
    WORD at = counter;
    const auto put = [&](int phi, int theta) {
        if (!WithinLimit(phi, theta, limit)) {
            return Fail(kOutsideArea);
        }
        points[at].SetPhi(static_cast<SHORT>(phi));
        points[at].SetTheta(static_cast<SHORT>(theta));
        points[at].SetFlags(a.GetFlags());
        ++at;
        return true;
    };
    const bool placed = put(a.GetPhi(), a.GetTheta()) &&
                        spacing.ForEachOffset([&](double offset, bool fromEnd) {
                            // The offset is truncated before it is added or subtracted, so both
                            // ramps round toward their own end whatever the direction.
                            const auto phi = static_cast<int>(std::trunc(uPhi * offset));
                            const auto theta = static_cast<int>(std::trunc(uTheta * offset));
                            return fromEnd ? put(b.GetPhi() - phi, b.GetTheta() - theta)
                                           : put(a.GetPhi() + phi, a.GetTheta() + theta);
                        }) &&
                        put(b.GetPhi(), b.GetTheta());
    if (placed) {
        counter = at;
    }
    return placed;
}

bool LinePoints(const CProjectionLine& line, const IDeviceTransform& transform, int limit,
                CDevicePoint* points, WORD& open) {
    CVector3D p0;
    CVector3D p1;
    if (!line.GetStart(p0) || !line.GetEnd(p1)) {
        return Fail(kOutsideArea);
    }
    const WORD flags = LitFlags(line.Colour());
    CDevicePoint d0;
    CDevicePoint d1;
    transform.WorldToDevice(p0, d0); // an end outside arrives clamped and is caught by the limit
    transform.WorldToDevice(p1, d1);
    const double dPhi = d1.GetPhi() - d0.GetPhi();
    const double dTheta = d1.GetTheta() - d0.GetTheta();
    const double d = std::sqrt(dPhi * dPhi + dTheta * dTheta);
    const CVector3D world = p1 + -p0;
    if (d == 0.0 || world.Length() == 0.0) {
        return true;
    }
    // World displacement per angle word. Interpolating in the world and converting each point
    // keeps the drawn line straight there, even where the angles do not change linearly.
    const CVector3D perUnit = world / d;
    // The factor runs from 8 down to 1/8 as the corner sharpens: cosine 1 gives steps of 8192 with
    // floor 1024, cosine 0 gives 1024 and 128, and cosine -1 gives 128 and 16.
    const double scale = std::pow(8.0, line.JoinCosine());
    const Spacing spacing(d, kLineStep * scale, kLineRampFloor * scale);
    if (!Fits(open, spacing.PointCount())) {
        return Fail(kPointsDoNotFit);
    }
    WORD at = open;
    const auto put = [&](const CDevicePoint& device) {
        points[at] = device;
        points[at].SetFlags(flags);
        ++at;
        return true;
    };
    if (!WithinLimit(d0.GetPhi(), d0.GetTheta(), limit) || !WithinLimit(d1.GetPhi(), d1.GetTheta(), limit)) {
        return Fail(kOutsideArea);
    }
    const bool placed = put(d0) && spacing.ForEachOffset([&](double offset, bool fromEnd) {
        CDevicePoint device;
        const CVector3D along = fromEnd ? p1 + -(perUnit * offset) : p0 + perUnit * offset;
        return transform.WorldToDevice(along, device) ? put(device) : Fail(kOutsideArea);
    }) && put(d1);
    if (placed) {
        open = at;
    }
    return placed;
}

bool EllipsePoints(const CProjectionEllipse& ellipse, const IDeviceTransform& transform, CDevicePoint* points,
                   WORD& open) {
    if (ellipse.Points() == nullptr) {
        return Fail(kOutsideArea);
    }
    // A sweep of 0 means a full turn. A negative sweep keeps its sign in delta and runs backwards;
    // only the segment count takes its absolute value.
    const double sweep = ellipse.SweepAngle() == 0.0 ? kFullTurn : ellipse.SweepAngle();
    const double segments =
        std::trunc(std::fabs(sweep) * kDegreesPerRadian * kEllipsePointsPerDegreeAndUnit * ellipse.RadiusA());
    // More segments than records (or none that can be counted) cannot fit.
    if (!(segments <= kCapacity)) {
        return Fail(kPointsDoNotFit);
    }
    // A full turn with radius 101 gives 72.72, so 72 segments and 79 points; radius 10 gives 7,
    // raised to 8.
    const int n = std::max(static_cast<int>(segments), kFewestEllipseSegments);
    const double delta = sweep / n;
    const double t0 = ellipse.StartAngle();
    // Ramp-in, middle and ramp-out parameter angles: n + 7 points.
    const double rampIn[] = {0.0, delta / 32, delta / 8, 3 * delta / 8};
    const double rampOut[] = {3 * delta / 8, delta / 8, delta / 32, 0.0};
    // With n = 8, a full turn and t0 = 0, indices 0 to 3 give 0, 1.4, 5.6 and 16.9 degrees, 4 to
    // 10 give 45 to 315, and 11 to 14 give 343.1, 354.4, 358.6 and 360.
    const auto angle = [&](int index) {
        if (index < 4) {
            return t0 + rampIn[index];
        }
        if (index < n + 3) {
            return t0 + (index - 3) * delta;
        }
        return t0 + sweep - rampOut[index - n - 3];
    };
    const WORD flags = LitFlags(ellipse.Colour());
    WORD at = open;
    for (int index = 0; index < n + 7; ++index) {
        if (at + 1 >= kCapacity) {
            return Fail(kPointsDoNotFit); // the 10,000th record is never taken here
        }
        if (!transform.WorldToDevice(ellipse.PointAt(angle(index)), points[at])) {
            return Fail(kOutsideArea);
        }
        points[at].SetFlags(flags);
        ++at;
    }
    open = at;
    return true;
}

void MergeLines(CProjection& projection, const IDeviceTransform& transform) {
    const auto angles = [&transform](const CVector3D& world, double& phi, double& theta) {
        return transform.WorldToAngles(world, phi, theta) != FALSE;
    };
    CProjectionPoint* first = projection.First();
    while (first != nullptr && first->Next() != nullptr) {
        CProjectionPoint* second = first->Next();
        if (first->Kind() != kLinePrimitive || second->Kind() != kLinePrimitive ||
            first->Colour() != second->Colour()) {
            first = second;
            continue;
        }
        CVector3D s1, e1, s2, e2;
        first->GetStart(s1);
        first->GetEnd(e1);
        second->GetStart(s2);
        second->GetEnd(e2);
        double e1Phi, e1Theta, s2Phi, s2Theta, s1Phi, s1Theta, e2Phi, e2Theta;
        // The order matters: hypot may read the angles only after both conversions succeeded. A
        // pair with an end outside the area is skipped and its cosine stays unwritten.
        if (!angles(e1, e1Phi, e1Theta) || !angles(s2, s2Phi, s2Theta) ||
            std::hypot(e1Phi - s2Phi, e1Theta - s2Theta) >= kTouching || !angles(s1, s1Phi, s1Theta) ||
            !angles(e2, e2Phi, e2Theta)) {
            first = second;
            continue;
        }
        const double d1Phi = e1Phi - s1Phi;
        const double d1Theta = e1Theta - s1Theta;
        const double d2Phi = e2Phi - s2Phi;
        const double d2Theta = e2Theta - s2Theta;
        const double lengths = std::hypot(d1Phi, d1Theta) * std::hypot(d2Phi, d2Theta);
        double cosine = d1Phi * d2Phi + d1Theta * d2Theta;
        // A line of no length leaves the cosine at 0, which avoids 0 / 0 and keeps the pair from
        // being joined.
        if (lengths != 0.0) {
            cosine /= lengths;
        }
        first->SetJoinCosine(cosine);
        if (1.0 - cosine < kSameDirection) {
            // first does not advance here, so the lengthened line meets its new successor next and
            // a chain of collinear pieces folds into one. second must not be used after
            // DestroyNext.
            static_cast<CProjectionLine*>(first)->SetEnd(e2);
            projection.DestroyNext(*first);
        } else {
            first = second;
        }
    }
}

// The projection itself is changed by the merging. After a failure open may already include
// primitives traced before it, while count is set only once all of them succeeded.
BOOL Trace(CProjection& projection, const IDeviceTransform* transform, CDevicePoint* points, WORD& open,
           WORD& count) {
    if (transform == nullptr || points == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int limit = Limit(transform->GetMaxAngle());
    MergeLines(projection, *transform);
    // Start and end points of primitives come through WorldToDevice with flags 0.
    const auto device = [transform](const CVector3D& world, CDevicePoint& out) {
        const bool inside = transform->WorldToDevice(world, out) != FALSE;
        out.SetFlags(0);
        return inside ? true : Fail(kOutsideArea);
    };
    CDevicePoint current;
    CVector3D world;
    // With no records yet the path begins at the first primitive, so the first Move has equal ends
    // and adds nothing; otherwise it continues dark from the last record.
    if (open == 0) {
        const CProjectionPoint* first = projection.First();
        if (first == nullptr || !first->GetStart(world) || !device(world, current)) {
            return FALSE;
        }
    } else {
        current.SetPhi(points[open - 1].GetPhi());
        current.SetTheta(points[open - 1].GetTheta());
        current.SetFlags(0);
    }
    for (const CProjectionPoint* primitive = projection.First(); primitive != nullptr;
         primitive = primitive->Next()) {
        CDevicePoint start;
        if (!primitive->GetStart(world) || !device(world, start) ||
            !Move(current, start, limit, points, open)) {
            return FALSE;
        }
        const bool traced =
            primitive->Kind() == kLinePrimitive
                ? LinePoints(static_cast<const CProjectionLine&>(*primitive), *transform, limit, points, open)
                : EllipsePoints(static_cast<const CProjectionEllipse&>(*primitive), *transform, points, open);
        // The next move starts from the primitive's own end, even when a line of no length added
        // no points.
        if (!traced || !primitive->GetEnd(world) || !device(world, current)) {
            return FALSE;
        }
    }
    // A trace that added nothing has no record 0 to return to.
    if (open == 0) {
        count = 0;
        return TRUE;
    }
    // The closing move advances count alone. A later trace that starts at open therefore
    // overwrites it: with open 40 and a closing move of 25 points, count is 65 and the next record
    // goes to index 40.
    count = open;
    const CDevicePoint first = points[0];
    return Move(current, first, limit, points, count) ? TRUE : FALSE;
}

} // namespace Quorix::Device::Projector::RampedPath
