// The three ply filters of the projector programs (minimum angle, number of points, minimum
// distance), written once over any sequence of points. Each walk reads the positions once and marks
// the points it keeps; one compaction pass then removes the others in place, so a filter is linear
// in the number of points. The walks keep exactly the points of the classic walk that erases each
// point as it goes (tests/PlyFiltersTest.cpp compares both).
//
// Rules shared by every caller:
// - a ply of at most two points is left as it is (Outcome::untouched, which callers report as
//   success and which also leaves a ply's children alone);
// - a ply is closed when its first and last positions compare equal under Vector::operator==;
// - a zero-length segment has no angle, so the middle point of a triple with one stays;
// - after the angle walk a closed ply loses the point before its closing point, whatever the turn.
// Child plies are the caller's business.
#pragma once

#include "platform/mfc/Afx.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/Vector.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace PlyFilters {

enum class Outcome {
    refused,   // fewer than 2 points asked for: the box was shown, nothing changed
    untouched, // nothing to filter: the ply and its children stay as they are
    filtered,  // the ply's own points were filtered
};

// How the filters reach a sequence: specialise for a list type of your own. Size, the element at an
// index, KeepOnly (removes the elements whose flag is 0, in one pass, keeping the order) and
// Append (used for the closing copy).
template <class Seq> struct PointSequence;

template <class T> struct PointSequence<std::vector<T>> {
    using Element = T;
    static std::size_t Size(const std::vector<T>& points) { return points.size(); }
    static const T& At(const std::vector<T>& points, std::size_t i) { return points[i]; }
    static void KeepOnly(std::vector<T>& points, const std::vector<char>& keep) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (keep[i] != 0) {
                if (kept != i) {
                    points[kept] = std::move(points[i]);
                }
                ++kept;
            }
        }
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(kept), points.end());
    }
    static void AppendCopy(std::vector<T>& points, const T& point) { points.push_back(point); }
};

template <class T> struct PointSequence<TVXObArray<T>> {
    using Element = T;
    static std::size_t Size(const TVXObArray<T>& points) { return points.GetSize(); }
    static const T& At(const TVXObArray<T>& points, std::size_t i) { return *points.begin()[i]; }
    static void KeepOnly(TVXObArray<T>& points, const std::vector<char>& keep) {
        points.DeleteUnless([&keep](std::size_t i) { return keep[i] != 0; });
    }
    static void AppendCopy(TVXObArray<T>& points, const T& point) { points.AddCopy(point); }
};

// The position of a point: a Vector itself, or the `position` member of a point record.
struct PositionOf {
    const Vector& operator()(const Vector& point) const { return point; }
    template <class T>
    requires requires(const T& p) { p.position; }
    const Vector& operator()(const T& point) const { return point.position; }
};

// The closing copy of the number-of-points filter: the point as it is.
struct AppendCopyAsIs {
    template <class Seq>
    void operator()(Seq& points, const typename PointSequence<Seq>::Element& first, std::size_t) const {
        PointSequence<Seq>::AppendCopy(points, first);
    }
};

// The walks: pos(i) gives the position of point i of count (count > 2). Each returns one flag per
// point, nonzero for the points kept.

template <class Pos> std::vector<char> MinAngleKeep(std::size_t count, Pos pos, double minAngleDeg) {
    std::vector<char> keep(count, 0);
    keep[0] = 1;
    std::size_t p = 0; // the last point kept
    std::size_t q = 1; // the middle point under test
    for (std::size_t r = 2; r < count; ++r) {
        Vector u = pos(q) - pos(p);
        Vector w = pos(r) - pos(q);
        if (!u.IsZero() && !w.IsZero()) {
            u.Normalize();
            w.Normalize();
            const double turnDeg = std::fabs(u.AngleBetween(w));
            if (turnDeg < minAngleDeg || turnDeg > 180.0 - minAngleDeg) {
                q = r; // q goes; the same p is tested with the next two
                continue;
            }
        }
        keep[q] = 1;
        p = q;
        q = r;
    }
    keep[q] = 1;
    if (pos(0) == pos(count - 1)) {
        keep[p] = 0; // the point before the closing point
    }
    return keep;
}

template <class Pos> std::vector<char> MinDistanceKeep(std::size_t count, Pos pos, double minDistance) {
    std::vector<char> keep(count, 0);
    keep[0] = 1;
    std::size_t previous = 0; // the last point kept
    for (std::size_t next = 1; next < count; ++next) {
        if (pos(previous).Distance(pos(next)) < minDistance) {
            if (next == count - 1) {
                keep[previous] = 0; // the last point stays, its predecessor goes
                keep[next] = 1;
            }
            continue;
        }
        keep[next] = 1;
        previous = next;
    }
    return keep;
}

// Empty when the step is 1 or less: the ply stays as it is. wanted >= 2.
inline std::vector<char> NumPointsKeep(std::size_t count, bool closed, unsigned wanted) {
    const std::size_t intervals = closed ? wanted : wanted - 1;
    const std::size_t step = count / intervals;
    if (step <= 1) {
        return {};
    }
    std::vector<char> keep(count, 0);
    const std::size_t first = closed ? 0 : 1;
    const std::size_t end = closed ? count : count - 1;
    if (!closed) {
        keep[0] = 1;
        keep[count - 1] = 1;
    }
    std::size_t k = 1;
    for (std::size_t i = first; i < end; ++i, ++k) {
        keep[i] = k % step == 0 ? 1 : 0;
    }
    return keep;
}

inline constexpr const char* kTooFewPointsText = "You must reqest at least 2 points."; // spelt so

template <class Seq, class Position = PositionOf>
Outcome MinAngle(Seq& points, double minAngleDeg, Position position = {}) {
    using S = PointSequence<Seq>;
    const std::size_t count = S::Size(points);
    if (count <= 2) {
        return Outcome::untouched;
    }
    const auto pos = [&](std::size_t i) -> const Vector& { return position(S::At(points, i)); };
    S::KeepOnly(points, MinAngleKeep(count, pos, minAngleDeg));
    return Outcome::filtered;
}

template <class Seq, class Position = PositionOf>
Outcome MinDistance(Seq& points, double minDistance, Position position = {}) {
    using S = PointSequence<Seq>;
    const std::size_t count = S::Size(points);
    if (count <= 2) {
        return Outcome::untouched;
    }
    const auto pos = [&](std::size_t i) -> const Vector& { return position(S::At(points, i)); };
    S::KeepOnly(points, MinDistanceKeep(count, pos, minDistance));
    return Outcome::filtered;
}

// close(points, first, countBefore) appends the copy that closes a closed ply again: first is the
// first point kept, countBefore the number of points before the append.
template <class Seq, class Close = AppendCopyAsIs, class Position = PositionOf>
Outcome NumPoints(Seq& points, unsigned wanted, Close close = {}, Position position = {}) {
    if (wanted < 2) {
        AfxMessageBox(kTooFewPointsText, MB_ICONERROR);
        return Outcome::refused;
    }
    using S = PointSequence<Seq>;
    const std::size_t count = S::Size(points);
    if (count <= 2) {
        return Outcome::untouched;
    }
    const auto pos = [&](std::size_t i) -> const Vector& { return position(S::At(points, i)); };
    const bool closed = pos(0) == pos(count - 1);
    const std::vector<char> keep = NumPointsKeep(count, closed, wanted);
    if (keep.empty()) {
        return Outcome::untouched;
    }
    S::KeepOnly(points, keep);
    if (closed) {
        close(points, S::At(points, 0), S::Size(points));
    }
    return Outcome::filtered;
}

} // namespace PlyFilters
