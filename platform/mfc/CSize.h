// The framework's size: a SIZE with constructors.
#pragma once

#include "platform/win32/WinTypes.h"

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(LONG width, LONG height) : SIZE{width, height} {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};
