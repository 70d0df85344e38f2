/*
 * Builds the failed results of the spline core, one kind with a printf-style message and one with
 * a fixed text.
 */
#include "geometry/spline/BSplineStatus.h"

#include <cstdarg>
#include <cstdio>

namespace Geometry::Spline {

BSplineStatus failure(int code, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 255 characters and stay terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return {code, text};
}

BSplineStatus outOfMemory() {
    return {kOutOfMemory, "out of memory"};
}

} // namespace Geometry::Spline
