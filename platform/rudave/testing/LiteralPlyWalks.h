// The ply filters as the classic walk writes them: one point at a time, each removed point erased
// from the list at once (quadratic). The reference the tests and the benchmark hold PlyFilters to.
#pragma once

#include "platform/rudave/Vector.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace PlyFilters::literal {

inline void MinAngle(std::vector<Vector>& v, double minAngleDeg) {
    if (v.size() <= 2) {
        return;
    }
    const bool closed = v.front() == v.back();
    std::size_t i = 0;
    while (i + 2 < v.size()) {
        Vector u = v[i + 1] - v[i];
        Vector w = v[i + 2] - v[i + 1];
        if (!u.IsZero() && !w.IsZero()) {
            u.Normalize();
            w.Normalize();
            const double turnDeg = std::fabs(u.AngleBetween(w));
            if (turnDeg < minAngleDeg || turnDeg > 180.0 - minAngleDeg) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i + 1));
                continue;
            }
        }
        ++i;
    }
    if (closed) {
        v.erase(v.end() - 2);
    }
}

inline void MinDistance(std::vector<Vector>& v, double minDistance) {
    if (v.size() <= 2) {
        return;
    }
    std::size_t i = 0;
    while (i + 1 < v.size()) {
        if (v[i].Distance(v[i + 1]) < minDistance) {
            if (i + 2 == v.size()) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
}

// wanted >= 2.
inline void NumPoints(std::vector<Vector>& v, unsigned wanted) {
    if (v.size() <= 2) {
        return;
    }
    const bool closed = v.front() == v.back();
    const std::size_t step = v.size() / (closed ? wanted : wanted - 1);
    if (step <= 1) {
        return;
    }
    const std::size_t last = closed ? 0 : 1; // points at the end the walk leaves alone
    std::size_t k = 1;
    for (std::size_t i = closed ? 0 : 1; i + last < v.size(); ++k) {
        if (k % step != 0) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (closed) {
        const Vector first = v.front();
        v.push_back(first);
    }
}

} // namespace PlyFilters::literal
