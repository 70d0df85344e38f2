// A point with one double and four floats of its own, archived inside a point group. The meaning
// of the double and the floats is not used anywhere; they are carried as plain values.
#pragma once

#include "pointcloud/records/tvxE57Point.h"

struct tvxE57PointRecord {
    double value = 0;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    tvxE57Point point;

    // The double, the four floats, then the point's archive form.
    void Serialize(CArchive& ar);
};
