// Result of a core B-spline operation: a code and a message (empty on success).
#pragma once

#include <string>

namespace Geometry::Spline {

inline constexpr int kSuccess = 0;
inline constexpr int kOutOfMemory = -1;     // "out of memory"
inline constexpr int kDegreeTooHigh = -3;   // degree not below the control point count
inline constexpr int kOutsideDomain = -4;   // parameter outside the domain
inline constexpr int kMultiplicity = -5;    // a knot repeats more often than the order
inline constexpr int kDecreasingKnots = -6; // knots decrease
inline constexpr int kTooManyKnots = -7;    // more than kMaxKnots knots

struct BSplineStatus {
    int code = kSuccess;
    std::string message;

    bool ok() const { return code == kSuccess; }
};

// A failure whose message is formatted with printf rules.
[[gnu::format(printf, 2, 3)]] BSplineStatus failure(int code, const char* format, ...);
BSplineStatus outOfMemory();

} // namespace Geometry::Spline
