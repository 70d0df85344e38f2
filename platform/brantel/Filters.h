// The point filter of a projected ply: its type (0 none, 1 minimum angle, 2 number of points,
// 3 minimum distance) and the parameter of each type. Archive record: BYTE version 0, int type,
// double minimum angle (degrees), int number of points, double minimum distance (in the points'
// units).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;
class CWnd;
class ProjectorPoints;

class Filters {
public:
    enum Type { kNone = 0, kMinAngle = 1, kNumPoints = 2, kMinDistance = 3 };

    int GetFilterType() const { return m_type; }
    double GetMinAngle() const { return m_minAngle; }
    long GetNumPoints() const { return m_numPoints; }
    double GetMinDistance() const { return m_minDistance; }

    // Each refuses (false, nothing changed) a type outside 0..3, fewer than 2 points, and a
    // negative or non-finite value.
    bool SetFilterType(int type);
    bool SetMinAngle(double degrees);
    bool SetNumPoints(long count);
    bool SetMinDistance(double distance);

    // Runs the filter of the current type on the ply's points; false when it refused.
    bool Apply(ProjectorPoints& ply) const;
    // The three filters on a ply's points (the shared walks of platform/rudave/PlyFilters.h),
    // each with its own parameter. Only the number of points can refuse (fewer than 2 asked for, with
    // its message box); a ply of at most two points stays as it is.
    bool MinAngleFilter(ProjectorPoints& ply, double minAngleDeg) const;
    bool NumPointsFilter(ProjectorPoints& ply, long count) const;
    bool MinDistanceFilter(ProjectorPoints& ply, double minDistance) const;

    // "Filter: Min Angle %4.1f deg.", "Filter: %ld Pts.", "Filter: Min Dist. %6.2f in." or
    // "Filter:  NONE SET".
    CString GetFilterDescription() const;

    // A record that does not load leaves the filter as it was; values a setter refuses are skipped.
    void Serialize(CArchive& ar);

    // The filter dialog, modal; IDOK when its values were taken.
    INT_PTR Edit(CWnd* parent);

private:
    int m_type = kNone;
    double m_minAngle = 12.0;
    long m_numPoints = 20;
    double m_minDistance = 2.0;
};
