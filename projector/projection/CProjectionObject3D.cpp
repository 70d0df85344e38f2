/*
 * Turns the entities of a CAD object into projection primitives. AddObject3D walks the entities by
 * index, filters them by layer and group, and hands each one to the matching Add method according
 * to its type; splines become chains of lines in AddSpline. One failure does not stop the walk: it
 * only makes the final result FALSE, and what was added before or after it stays in the
 * projection.
 */
#include "geometry/model/entity3d/IArc.h"
#include "geometry/model/entity3d/ICircle.h"
#include "geometry/model/entity3d/ILine.h"
#include "geometry/model/entity3d/IRectangle.h"
#include "geometry/model/entity3d/ISpline.h"
#include "geometry/model/entity3d/IString.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/projection/CProjection.h"

#include <string>
#include <string_view>

namespace Quorix::Device::Projector {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using namespace Geometry::Model;
using namespace Geometry::Model::Entity3D;

// The longest text drawn for a string entity, in 8-bit characters.
constexpr std::size_t kMaxTextLength = 127;

// A null layer lets everything through, even when a group is given; the group only narrows the
// choice within a layer.
bool Passes(const IEntity3D& entity, const WCHAR* layer, const WCHAR* group) {
    if (layer == nullptr) {
        return true;
    }
    // An entity without a layer or group name matches no filter, not even an empty one. The
    // comparison is exact, including case.
    const auto same = [](const WCHAR* a, const WCHAR* b) {
        return a != nullptr && std::u16string_view(a) == std::u16string_view(b);
    };
    return same(entity.GetLayer(), layer) && (group == nullptr || same(entity.GetGroup(), group));
}

CVector3D Vector(const double (&v)[3]) {
    return CVector3D(v[0], v[1], v[2]);
}

// The entity's name as 8-bit text ('?' for what Windows-1252 cannot hold), cut to 127 characters.
std::string TextOf(const IEntity3D& entity) {
    // A missing name is treated as empty text, which AddText refuses, so a string entity without a
    // name makes AddObject3D return FALSE.
    const WCHAR* name = entity.GetName();
    std::string text = tvx::Utf16ToCp1252(name != nullptr ? name : u"");
    if (text.size() > kMaxTextLength) {
        text.resize(kMaxTextLength);
    }
    return text;
}

} // namespace

BOOL CProjection::AddObject3D(IObject3D* object, const WCHAR* layer, const WCHAR* group) {
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool allAdded = true;
    const unsigned count = object->GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const IEntity3D* entity = object->GetEntity(i);
        // Missing and filtered-out entities don't count as failures. If nothing passes the filter,
        // the result is TRUE with nothing added.
        if (entity == nullptr || !Passes(*entity, layer, group)) {
            continue;
        }
        double axis[3] = {};
        entity->GetRotationAxis(axis);
        const CRotation3D r(Vector(axis), entity->GetRotationAngle());
        const unsigned colour = entity->GetColor();
        switch (entity->GetType()) {
        case kLine:
            // The type code selects the case, but the cast must succeed too. An entity whose code
            // and interface disagree is skipped without affecting the result.
            if (const auto* line = dynamic_cast<const ILine*>(entity)) {
                double start[3] = {};
                double end[3] = {};
                line->Get(start, end);
                // The end points are used as they are, without applying r. The &= on bool doesn't
                // short-circuit, so the call is made even after an earlier failure.
                allAdded &= AddLine(Vector(start), Vector(end), colour) != FALSE;
            }
            break;
        case kCircle:
            if (const auto* circle = dynamic_cast<const ICircle*>(entity)) {
                double c[3] = {};
                const double radius = circle->Get(c);
                // Start and sweep are both 0 here, which the path builders read as a full turn.
                allAdded &= AddCircle(c[0], c[1], c[2], radius, 0.0, 0.0, colour, &r) != FALSE;
            }
            break;
        case kRectangle:
            if (const auto* rectangle = dynamic_cast<const IRectangle*>(entity)) {
                double c[3] = {};
                double height = 0.0;
                const double width = rectangle->Get(c, &height);
                allAdded &= AddRectangle(c[0], c[1], c[2], width, height, colour, &r) != FALSE;
            }
            break;
        case kString:
            if (const auto* string = dynamic_cast<const IString*>(entity)) {
                double p[3] = {};
                const double height = string->Get(p);
                // The temporary string from TextOf lives until the end of this full expression, so
                // the pointer from c_str() stays valid throughout AddText. The null width means
                // the text's advance is not wanted.
                allAdded &=
                    AddText(TextOf(*entity).c_str(), p[0], p[1], p[2], height, colour, &r, nullptr) != FALSE;
            }
            break;
        case kArc:
            if (const auto* arc = dynamic_cast<const IArc*>(entity)) {
                double c[3] = {};
                double start = 0.0;
                double sweep = 0.0;
                const double radius = arc->Get(c, &start, &sweep);
                allAdded &= AddCircle(c[0], c[1], c[2], radius, start, sweep, colour, &r) != FALSE;
            }
            break;
        case kSpline:
            if (const auto* spline = dynamic_cast<const ISpline*>(entity)) {
                allAdded &= AddSpline(*spline, r, colour);
            }
            break;
        // Entities of other types are ignored and leave the result as it is.
        default:
            break;
        }
    }
    return allAdded ? TRUE : FALSE;
}

// Draws count - 1 lines at most; a spline with fewer than two samples adds nothing and succeeds.
// Two consecutive samples that coincide make AddLine refuse, which fails the spline while the
// remaining lines are still drawn.
bool CProjection::AddSpline(const ISpline& spline, const CRotation3D& r, unsigned colour) {
    // A sample the spline cannot give draws neither line that touches it and fails the spline.
    bool allAdded = true;
    const unsigned count = spline.GetPointCount();
    CVector3D previous;
    bool previousValid = false;
    for (unsigned j = 0; j < count; ++j) {
        double p[3] = {};
        const bool valid = spline.GetPoint(j, p) != FALSE;
        const CVector3D current = r * Vector(p);
        if (j > 0) {
            allAdded &= previousValid && valid && AddLine(previous, current, colour) != FALSE;
        }
        previous = current;
        previousValid = valid;
    }
    return allAdded;
}

} // namespace Quorix::Device::Projector
