// Test helper: every value of an entity in one printable struct, read through the kinds' own
// interfaces, so that reader and writer tests compare whole entities.
#pragma once

#include "geometry/model/CObject3D.h"
#include "geometry/model/IObject3D.h"
#include "geometry/model/entity3d/IArc.h"
#include "geometry/model/entity3d/ICircle.h"
#include "geometry/model/entity3d/ILine.h"
#include "geometry/model/entity3d/IPoint.h"
#include "geometry/model/entity3d/IRectangle.h"
#include "geometry/model/entity3d/ISpline.h"
#include "geometry/model/entity3d/IString.h"
#include "platform/win32/TextConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace Geometry::Model::test {

using Vec = std::array<double, 3>;

// One flat struct serves all kinds. Fields that a kind does not use keep their zero defaults, so
// two entities of the same kind compare equal there.
struct EntityView {
    int type = 0;
    std::string layer, group, name; // UTF-8
    unsigned colour = 0;
    Vec axis{};
    double angle = 0.0;
    Vec first{};                     // point position, line start, circle/arc/rectangle centre, text position
    Vec second{};                    // line end
    double size = 0.0;               // radius, rectangle width, text height
    double height = 0.0;             // rectangle height
    double start = 0.0, sweep = 0.0; // arc angles
    std::vector<Vec> samples;        // spline sample points
};

// Fills the common values first, then the fields of the one kind whose interface the entity has.
// An entity with none of these interfaces keeps the defaults in the geometry fields.
inline EntityView view(const IEntity3D& e) {
    using namespace Entity3D;
    EntityView v;
    v.type = e.GetType();
    v.layer = tvx::Utf16ToUtf8(e.GetLayer());
    v.group = tvx::Utf16ToUtf8(e.GetGroup());
    v.name = tvx::Utf16ToUtf8(e.GetName());
    v.colour = e.GetColor();
    e.GetRotationAxis(v.axis.data());
    v.angle = e.GetRotationAngle();
    // The kind is found with dynamic_cast, not from GetType, so a wrong type number still shows up
    // in v.type. The kinds derive virtually from IEntity3D, which rules out a static_cast down to
    // them.
    if (const auto* p = dynamic_cast<const IPoint*>(&e)) {
        p->Get(v.first.data());
    } else if (const auto* l = dynamic_cast<const ILine*>(&e)) {
        l->Get(v.first.data(), v.second.data());
    } else if (const auto* c = dynamic_cast<const ICircle*>(&e)) {
        v.size = c->Get(v.first.data());
    } else if (const auto* r = dynamic_cast<const IRectangle*>(&e)) {
        v.size = r->Get(v.first.data(), &v.height);
    } else if (const auto* t = dynamic_cast<const IString*>(&e)) {
        v.size = t->Get(v.first.data());
    } else if (const auto* a = dynamic_cast<const IArc*>(&e)) {
        v.size = a->Get(v.first.data(), &v.start, &v.sweep);
    } else if (const auto* s = dynamic_cast<const ISpline*>(&e)) {
        // The count is 0 for an entity without a spline, which leaves samples empty.
        for (unsigned i = 0; i < s->GetPointCount(); ++i) {
            // Starts at zero and is added whatever GetPoint returns, so samples[i] stays sample i.
            Vec sample{};
            s->GetPoint(i, sample.data());
            v.samples.push_back(sample);
        }
    }
    return v;
}

// from fits the return value of LoadFile: if that was 3, viewAll(object, 3) gives just the
// entities the call added. A from at or past the count gives an empty list.
inline std::vector<EntityView> viewAll(const IObject3D& object, unsigned from = 0) {
    std::vector<EntityView> out;
    for (unsigned i = from; i < object.GetCount(); ++i) {
        out.push_back(view(*object.GetEntity(i)));
    }
    return out;
}

// Has to stand before the EntityView operator: Vec is an alias of a std type, so
// argument-dependent lookup would not search this namespace for it.
inline std::ostream& operator<<(std::ostream& out, const Vec& v) {
    return out << '(' << v[0] << ", " << v[1] << ", " << v[2] << ')';
}

inline std::ostream& operator<<(std::ostream& out, const EntityView& v) {
    // std::hex stays set on the stream, so std::dec has to follow the colour; otherwise the sample
    // count, and integers the caller prints later, would come out in hexadecimal.
    out << "{type " << v.type << ", layer \"" << v.layer << "\", group \"" << v.group << "\", name \""
        << v.name << "\", colour 0x" << std::hex << v.colour << std::dec << ", axis " << v.axis << ", angle "
        << v.angle << ", first " << v.first << ", second " << v.second << ", size " << v.size << ", height "
        << v.height << ", start " << v.start << ", sweep " << v.sweep << ", " << v.samples.size()
        << " samples}";
    return out;
}

inline bool near(const Vec& a, const Vec& b, double tolerance) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that a NaN difference counts as not near; with a plain > it
        // would pass.
        if (!(std::fabs(a[i] - b[i]) <= tolerance)) {
            return false;
        }
    }
    return true;
}

// Texts and the colour exactly, numbers to within tolerance.
inline bool nearlyEqual(const EntityView& a, const EntityView& b, double tolerance) {
    // NaN gives false here too, and so do two equal infinities, whose difference is NaN. Angles
    // are compared as plain numbers: 0 and a full turn differ.
    const auto close = [tolerance](double x, double y) { return std::fabs(x - y) <= tolerance; };
    // Must come before the loop, which indexes b.samples with the size of a.samples.
    if (a.samples.size() != b.samples.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        if (!near(a.samples[i], b.samples[i], tolerance)) {
            return false;
        }
    }
    return a.type == b.type && a.layer == b.layer && a.group == b.group && a.name == b.name &&
           a.colour == b.colour && near(a.axis, b.axis, tolerance) && close(a.angle, b.angle) &&
           near(a.first, b.first, tolerance) && near(a.second, b.second, tolerance) &&
           close(a.size, b.size) && close(a.height, b.height) && close(a.start, b.start) &&
           close(a.sweep, b.sweep);
}

// Compares two entity lists; a failure prints the first entity that differs.
inline void expectEntities(const std::vector<EntityView>& actual, const std::vector<EntityView>& expected,
                           double tolerance = 1e-9) {
    // A fatal assertion, since the loop indexes both lists. It returns from this function only, so
    // the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Not fatal: the loop continues, and each differing entity gets a message with its index
        // and both values.
        EXPECT_TRUE(nearlyEqual(actual[i], expected[i], tolerance))
            << "entity " << i << "\n  actual:   " << actual[i] << "\n  expected: " << expected[i];
    }
}

// What a reader made of a text: whether it accepted it (no error of type Error) and the entities.
struct ReadResult {
    bool accepted;
    std::vector<EntityView> entities;
};

// Runs ReadBytes of a default-constructed Format on a fresh object. An exception that is not an
// Error passes through to the test, so a refusal is told apart from other failures.
template <class Format, class Error> ReadResult readWith(const std::string& text) {
    CObject3D object(u"test");
    bool accepted = true;
    try {
        Format().ReadBytes(text, object);
    } catch (const Error&) {
        // The object is kept as it is, so the result also shows the entities added before the
        // refusal.
        accepted = false;
    }
    // viewAll copies the values out, so the result stays valid after object is destroyed on
    // return.
    return {accepted, viewAll(object)};
}

} // namespace Geometry::Model::test
