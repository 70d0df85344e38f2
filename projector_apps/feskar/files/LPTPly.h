// A named ply of an LPT part: projector points in projection order and child plies.
// Archive record: BYTE version (0 written, any read), CString m_name, m_points and m_plies as
// object arrays (a count and class-tagged objects). Loading refuses plies nested deeper than
// kMaxArchiveDepth levels (an archive error), as each level costs a recursion.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/TVXObArray.h"
#include "projector_apps/feskar/files/LPTProjPoint.h"

class LPTPly : public CObject {
    DECLARE_SERIAL(LPTPly)
public:
    static constexpr int kMaxArchiveDepth = 256;

    void Serialize(CArchive& ar) override;
    void AssertValid() const {}
    void Dump() const {}

    // Appends the ply's block of the part file: the PLY start line, its points, the empty
    // INSTRUCTIONS and NOTES, the blocks of its child plies, "</PLY>". Lines end in "\n".
    void GenerateXML(CStringArray& lines) const;
    // 1 plus the counts of all child plies.
    int CountPlies() const;

    // The filters of PlyFilters.h on the ply's points, then, when the ply was filtered, on each
    // child ply with the same value. True when the ply still has points (or was left as it is).
    bool MinAngleFilter(double minAngleDeg);
    bool MinDistanceFilter(double minDistance);
    // Fewer than 2 wanted: a box, false, nothing changed. A closed ply is closed again by a copy of
    // its first point numbered with the count before the append and named "P %d" of it.
    bool NumPointsFilter(unsigned wanted);

    TVXObArray<LPTPly> m_plies;
    TVXObArray<LPTProjPoint> m_points;
    CString m_name;
};
