/*
 * Collects the groups of one entity in SplineFields and decides at the closing code-0 group
 * whether they make a spline. The counts serve twice: they limit what is stored, and complete()
 * compares them with what arrived. Each count must therefore come before its values.
 */
#include "geometry/dxf/detail/SplineEntity.h"
#include "geometry/dxf/detail/EntityStyle.h"
#include "geometry/dxf/detail/NumberedName.h"

#include "geometry/math/CVector3D.h"
#include "geometry/text/NumberText.h"

#include <algorithm>
#include <vector>

namespace Geometry::DXF::detail {

namespace {

constexpr std::string_view kKind = "SPLINE";

// The counts come from the file: the arrays grow as values arrive and never beyond their count,
// so a count that is negative or larger than the file allocates nothing for itself.
struct SplineFields {
    int flags = 0;
    int degree = 0;
    int knotCount = 0;         // 72
    int controlPointCount = 0; // 73
    int fitPointCount = 0;     // 74
    std::vector<double> knots;
    // Grows by three values at a time, so its size stays a multiple of 3 and completePoints() has
    // no remainder.
    std::vector<double> controlPoints; // x, y, z of each complete point
    double pendingX = 0.0, pendingY = 0.0;
    CVector3D normal{0.0, 0.0, 1.0};

    std::size_t completePoints() const { return controlPoints.size() / 3; }
    bool pointsOpen() const {
        // A negative count becomes 0 before the cast; cast directly, -1 would be a huge limit and
        // every point would be stored.
        return completePoints() < static_cast<std::size_t>(std::max(controlPointCount, 0));
    }

    void take(const Group& group) {
        switch (group.code) {
        case 70:
            flags = Text::leadingInt(group.value);
            break;
        case 71:
            degree = Text::leadingInt(group.value);
            break;
        case 72:
            // A new count starts its list afresh, so values gathered under an earlier count are
            // not mixed with those that follow.
            knotCount = Text::leadingInt(group.value), knots.clear();
            break;
        case 73:
            controlPointCount = Text::leadingInt(group.value), controlPoints.clear();
            break;
        case 74:
            fitPointCount = Text::leadingInt(group.value);
            break;
        case 40:
            // Surplus knots are dropped and do no harm to the match: a count of 8 followed by ten
            // values keeps the first 8. Before any count the limit is 0, so knots that come too
            // early are dropped as well.
            if (knots.size() < static_cast<std::size_t>(std::max(knotCount, 0))) {
                knots.push_back(Text::leadingDouble(group.value));
            }
            break;
        case 10:
            if (pointsOpen()) {
                pendingX = Text::leadingDouble(group.value);
            }
            break;
        case 20:
            if (pointsOpen()) {
                pendingY = Text::leadingDouble(group.value);
            }
            break;
        case 30:
            if (pointsOpen()) {
                // The group 30 completes a point, so its 10 and 20 have to come first; they only
                // wait in the pending fields until then.
                controlPoints.insert(controlPoints.end(),
                                     {pendingX, pendingY, Text::leadingDouble(group.value)});
            }
            break;
        case 210:
            normal.x = Text::leadingDouble(group.value);
            break;
        case 220:
            normal.y = Text::leadingDouble(group.value);
            break;
        case 230:
            normal.z = Text::leadingDouble(group.value);
            break;
        default:
            break;
        }
    }

    bool complete() const {
        // Compared as signed numbers, so a negative count matches no size: a count of -1 with no
        // points stored is 0 against -1, and the spline is left out. Counts of 0 with nothing
        // stored do match.
        return static_cast<long long>(completePoints()) == controlPointCount &&
               static_cast<long long>(knots.size()) == knotCount && fitPointCount == 0;
    }
};

} // namespace

Group readSpline(const EntityContext& context) {
    // Counted before the groups are checked, so a spline that is left out still uses up its number
    // and the names can have a gap.
    const unsigned number = ++context.counters.splines;
    EntityStyle style(context.layers);
    SplineFields f;
    Group group = context.next(kKind);
    for (; group.code != 0; group = context.next(kKind)) {
        if (!style.take(group)) {
            f.take(group);
        }
    }
    if (f.complete()) {
        // Control points are world coordinates: the spline keeps its normal as the axis and gets
        // angle 0, so that nothing turns it a second time.
        const std::u16string layer = style.layer();
        const std::u16string name = numberedName("SPLINE", number);
        const double axis[3] = {f.normal.x, f.normal.y, f.normal.z};
        // An empty array goes out as a null pointer with a count of 0. The counts passed are the
        // sizes of the arrays, which complete() has just found equal to the declared ones.
        context.object.AddSpline(layer.c_str(), name.c_str(), u"Spline", static_cast<unsigned>(f.flags),
                                 static_cast<unsigned>(f.degree), f.knots.empty() ? nullptr : f.knots.data(),
                                 static_cast<unsigned>(f.knots.size()),
                                 f.controlPoints.empty() ? nullptr : f.controlPoints.data(),
                                 static_cast<unsigned>(f.completePoints()), axis, 0.0, style.colour());
    }
    // Returned whether or not a spline was added, so reading goes on with the next entity either
    // way.
    return group;
}

} // namespace Geometry::DXF::detail
