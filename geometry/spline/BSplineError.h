// A failed B-spline operation of CBSpline: the core's code and message.
#pragma once

#include "geometry/spline/BSplineStatus.h"

#include <stdexcept>

namespace Geometry::Spline {

class BSplineError : public std::runtime_error {
public:
    explicit BSplineError(const BSplineStatus& status)
        : std::runtime_error(status.message), m_code(status.code) {}

    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace Geometry::Spline
