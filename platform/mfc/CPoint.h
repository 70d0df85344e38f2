// The framework's point: a POINT with constructors.
#pragma once

#include "platform/win32/WinTypes.h"

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(LONG xValue, LONG yValue) : POINT{xValue, yValue} {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};
