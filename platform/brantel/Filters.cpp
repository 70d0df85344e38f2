/*
 * Holds the choice of one point filter with the parameters of all three, and runs the chosen one
 * on a ply. The setters are the gate for new values, and both the dialog and the loading of an
 * archive go through them. Apply picks the filter by type and leaves the work to PlyFilters, whose
 * outcome is reduced to refused or not.
 */
#include "platform/brantel/Filters.h"

#include "platform/brantel/FilterDialog.h"

#include "platform/hostlink/ProjectorPackets.h"
#include "platform/mfc/CArchive.h"
#include "platform/rudave/PlyFilters.h"

#include <climits>

#include <cmath>

bool Filters::SetFilterType(int type) {
    if (type < kNone || type > kMinDistance) {
        return false;
    }
    m_type = type;
    return true;
}

bool Filters::SetMinAngle(double degrees) {
    // The finite test is needed besides the comparison: a NaN is not less than 0 and would pass
    // it, as would infinity.
    if (!std::isfinite(degrees) || degrees < 0.0) {
        return false;
    }
    m_minAngle = degrees;
    return true;
}

bool Filters::SetNumPoints(long count) {
    if (count < 2) {
        return false;
    }
    m_numPoints = count;
    return true;
}

bool Filters::SetMinDistance(double distance) {
    if (!std::isfinite(distance) || distance < 0.0) {
        return false;
    }
    m_minDistance = distance;
    return true;
}

bool Filters::Apply(ProjectorPoints& ply) const {
    switch (m_type) {
    case kMinAngle:
        return MinAngleFilter(ply, m_minAngle);
    case kNumPoints:
        return NumPointsFilter(ply, m_numPoints);
    case kMinDistance:
        return MinDistanceFilter(ply, m_minDistance);
    // Type none counts as success and leaves the points untouched.
    default:
        return true;
    }
}

bool Filters::MinAngleFilter(ProjectorPoints& ply, double minAngleDeg) const {
    return PlyFilters::MinAngle(ply.points, minAngleDeg) != PlyFilters::Outcome::refused;
}

bool Filters::NumPointsFilter(ProjectorPoints& ply, long count) const {
    // A count beyond what an unsigned holds asks for more points than any ply has.
    const unsigned wanted =
        count < 0 ? 0u : (count > static_cast<long>(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(count));
    return PlyFilters::NumPoints(ply.points, wanted) != PlyFilters::Outcome::refused;
}

bool Filters::MinDistanceFilter(ProjectorPoints& ply, double minDistance) const {
    return PlyFilters::MinDistance(ply.points, minDistance) != PlyFilters::Outcome::refused;
}

CString Filters::GetFilterDescription() const {
    CString text;
    switch (m_type) {
    case kMinAngle:
        text.Format("Filter: Min Angle %4.1f deg.", m_minAngle);
        break;
    case kNumPoints:
        text.Format("Filter: %ld Pts.", m_numPoints);
        break;
    case kMinDistance:
        text.Format("Filter: Min Dist. %6.2f in.", m_minDistance);
        break;
    default:
        text = "Filter:  NONE SET";
        break;
    }
    return text;
}

void Filters::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The casts fix the width of the fields, as a long may be wider than an int. The record
        // takes 1 + 4 + 8 + 4 + 8 = 25 bytes.
        ar << static_cast<BYTE>(0) << static_cast<int>(m_type) << m_minAngle << static_cast<int>(m_numPoints)
           << m_minDistance;
        return;
    }
    BYTE version = 0;
    int type = 0;
    double angle = 0.0;
    int points = 0;
    double distance = 0.0;
    ar >> version >> type >> angle >> points >> distance;
    // Works on a copy and decides by the type first. With type 9 nothing is taken over, while with
    // type 1 and an angle of -3 the type changes and the old angle stays.
    Filters loaded = *this;
    if (loaded.SetFilterType(type)) {
        loaded.SetMinAngle(angle);
        loaded.SetNumPoints(points);
        loaded.SetMinDistance(distance);
        *this = loaded;
    }
}

INT_PTR Filters::Edit(CWnd* parent) {
    FilterDialog dialog(*this, parent);
    return dialog.DoModal();
}
