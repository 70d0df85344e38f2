#include "projector/calibration/ICalibration.h"
#include "projector/projection/CProjection.h"
#include "projector/projection/CProjectionEllipse.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quorix::Device::Projector {

namespace {

using Geometry::CVector3D;

double Dot(const CVector3D& a, const CVector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// v / |v|, or v itself when its length is 0.
CVector3D UnitOrSelf(const CVector3D& v) {
    const double length = v.Length();
    return length == 0.0 ? v : v / length;
}

// Mode 0: blocks of count / n (at least 1) primitives go to targets 0, 1, ..., n - 1; the index
// wraps to 0 when it passes the last target.
std::vector<unsigned> TargetsInBlocks(unsigned count, unsigned n) {
    const unsigned block = std::max(count / n, 1u);
    std::vector<unsigned> targets(count);
    unsigned target = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (i != 0 && i % block == 0) {
            ++target;
        }
        if (target >= n) {
            target = 0;
        }
        targets[i] = target;
    }
    return targets;
}

// Mode 1: each primitive goes to the projector whose ray to the primitive's start makes the
// smallest |cosine| with the mean of the projectors' directions (first on ties, target 0 when
// none is below 1e300). positions holds n projector positions.
std::vector<unsigned> TargetsByPosition(const CProjectionPoint* first,
                                        const std::vector<CVector3D>& positions) {
    CVector3D axis = UnitOrSelf(positions[0]);
    for (std::size_t j = 1; j < positions.size(); ++j) {
        axis = (axis + UnitOrSelf(positions[j])) / 2;
    }
    std::vector<unsigned> targets;
    for (const CProjectionPoint* p = first; p != nullptr; p = p->Next()) {
        CVector3D start;
        p->GetStart(start);
        double smallest = 1e300;
        unsigned best = 0;
        for (std::size_t j = 0; j < positions.size(); ++j) {
            const double c = std::fabs(Dot(UnitOrSelf(start + -positions[j]), axis));
            if (c < smallest) {
                smallest = c;
                best = static_cast<unsigned>(j);
            }
        }
        targets.push_back(best);
    }
    return targets;
}

void CopyInto(IProjection& target, const CProjectionPoint& p) {
    if (p.Kind() == kEllipsePrimitive) {
        const auto& e = static_cast<const CProjectionEllipse&>(p);
        const CVector3D& c = e.Centre();
        target.AddEllipse(c.x, c.y, c.z, e.RadiusA(), e.RadiusB(), e.StartAngle(), e.SweepAngle(), e.Colour(),
                          &e.Rotation());
    } else {
        const CVector3D* ends = p.Points();
        target.AddLine(ends[0].x, ends[0].y, ends[0].z, ends[1].x, ends[1].y, ends[1].z, p.Colour());
    }
}

} // namespace

BOOL CProjection::Distribute(IProjection** targets, ICalibration** calibrations, unsigned n, int mode) {
    if (targets == nullptr || calibrations == nullptr || n == 0 || (mode != 0 && mode != 1)) {
        return FALSE;
    }
    // A null target would be called through, and copying into this projection would extend the
    // list being walked without end.
    for (unsigned j = 0; j < n; ++j) {
        if (targets[j] == nullptr || targets[j] == this) {
            return FALSE;
        }
    }
    std::vector<unsigned> chosen;
    if (mode == 0) {
        chosen = TargetsInBlocks(m_count, n);
    } else {
        std::vector<CVector3D> positions;
        for (unsigned j = 0; j < n; ++j) {
            CVector3D* position =
                calibrations[j] != nullptr ? calibrations[j]->GetProjectorPosition() : nullptr;
            if (position == nullptr) {
                return FALSE;
            }
            positions.push_back(*position);
            position->Release();
        }
        chosen = TargetsByPosition(m_first, positions);
    }
    std::size_t i = 0;
    for (const CProjectionPoint* p = m_first; p != nullptr; p = p->Next()) {
        CopyInto(*targets[chosen[i++]], *p);
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector
