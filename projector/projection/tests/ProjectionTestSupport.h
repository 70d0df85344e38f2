// Reading a projection back in the tests: its lines as start and end points.
#pragma once

#include "projector/projection/CProjection.h"

#include <gtest/gtest.h>

#include <vector>

namespace Quorix::Device::Projector::Testing {

struct LineEnds {
    Geometry::CVector3D start;
    Geometry::CVector3D end;
};

// A primitive of another kind fails the test but is still recorded, so later indices keep matching
// the list.
inline std::vector<LineEnds> LinesOf(const CProjection& projection) {
    std::vector<LineEnds> lines;
    for (const CProjectionPoint* p = projection.First(); p != nullptr; p = p->Next()) {
        EXPECT_EQ(p->Kind(), kLinePrimitive);
        LineEnds ends;
        p->GetStart(ends.start);
        p->GetEnd(ends.end);
        lines.push_back(ends);
    }
    return lines;
}

// The tolerance is absolute, per axis, and absorbs the rounding of quarter turns. Failures are
// reported at these lines, not at the caller's.
inline void ExpectNear(const Geometry::CVector3D& actual, const Geometry::CVector3D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

} // namespace Quorix::Device::Projector::Testing
