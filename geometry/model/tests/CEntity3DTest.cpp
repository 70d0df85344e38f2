// The common fields of every entity and each kind's own Get and Set.
#include "geometry/model/CObject3D.h"
#include "geometry/model/entity3d/IArc.h"
#include "geometry/model/entity3d/ICircle.h"
#include "geometry/model/entity3d/ILine.h"
#include "geometry/model/entity3d/IPoint.h"
#include "geometry/model/entity3d/IRectangle.h"
#include "geometry/model/entity3d/IString.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace Geometry::Model {
namespace {

using namespace Entity3D;
using Triple = std::array<double, 3>;

// Starts from zeros, so an axis that was not written reads as (0, 0, 0) and cannot pass for the
// default (0, 0, 1). Returning an array lets the tests compare all three components at once.
Triple axisOf(const IEntity3D* e) {
    Triple axis{};
    e->GetRotationAxis(axis.data());
    return axis;
}

TEST(CEntity3D, NullArgumentsTakeTheDefaults) {
    CObject3D object(u"part");
    // The five pointers are layer, group, name, position and axis. Angle and colour are plain
    // values with no null form, so they get recognisable numbers that must come back unchanged.
    const IEntity3D* e = object.AddPoint(nullptr, nullptr, nullptr, nullptr, nullptr, 0.5, 0x0FFF0000);
    EXPECT_EQ(std::u16string(e->GetName()), u"Entity");
    EXPECT_EQ(std::u16string(e->GetLayer()), u"Layer0");
    EXPECT_EQ(std::u16string(e->GetGroup()), u"");
    EXPECT_EQ(axisOf(e), (Triple{0, 0, 1}));
    EXPECT_EQ(e->GetRotationAngle(), 0.5);
    EXPECT_EQ(e->GetColor(), 0x0FFF0000u);
    EXPECT_EQ(e->GetType(), kPoint);
    // Filled with ones so that the zeros expected below can only come from Get writing the default
    // position.
    Triple position{1, 1, 1};
    // The position is not among the common fields; reaching it takes a checked cast from the
    // entity interface to the interface of its kind.
    dynamic_cast<const IPoint*>(e)->Get(position.data());
    EXPECT_EQ(position, (Triple{0, 0, 0}));
}

TEST(CEntity3D, StoresTheGivenFields) {
    CObject3D object(u"part");
    const double axis[3] = {1, 0, 0};
    // Layer and group come before the name. Three different texts make a swapped pair show up in
    // the checks below.
    const IEntity3D* e = object.AddPoint(u"Cut", u"Holes", u"P1", nullptr, axis, -1.25, 0x0F00FF00);
    EXPECT_EQ(std::u16string(e->GetName()), u"P1");
    EXPECT_EQ(std::u16string(e->GetLayer()), u"Cut");
    EXPECT_EQ(std::u16string(e->GetGroup()), u"Holes");
    EXPECT_EQ(axisOf(e), (Triple{1, 0, 0}));
    // A negative angle comes back as given and is not wrapped into a positive range.
    EXPECT_EQ(e->GetRotationAngle(), -1.25);
    EXPECT_EQ(e->GetColor(), 0x0F00FF00u);
}

TEST(CEntity3D, LongNamesAreCutTo255Characters) {
    // Exactly at the limit, so it must come back whole; an off-by-one cut would drop its last
    // character.
    const std::u16string exact(255, u'a');
    const std::u16string tooLong = std::u16string(255, u'b') + u"cdef";
    // A cut through a surrogate pair (U+1F600) keeps the text valid: the high half goes too.
    const std::u16string pairAtTheCut = std::u16string(254, u'c') + u"\U0001F600";
    // Each case goes through every way a text gets in: the object's name, the three texts given at
    // creation, and SetName.
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string stored;
    };
    // Lengths count UTF-16 units. The pair at the cut makes 254 + 2 = 256 units; a plain cut at
    // 255 would leave half a pair, so 254 remain. The short pair has 2 units and stays whole.
    const Case cases[] = {
        {"255 characters", exact, exact},
        {"259 characters", tooLong, tooLong.substr(0, 255)},
        {"surrogate pair at the cut", pairAtTheCut, pairAtTheCut.substr(0, 254)},
        {"surrogate pair before the cut", u"\U0001F600", u"\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObject3D object(c.text.c_str());
        EXPECT_EQ(std::u16string(object.GetName()), c.stored);
        IEntity3D* e =
            object.AddLine(c.text.c_str(), c.text.c_str(), c.text.c_str(), nullptr, nullptr, nullptr, 0, 0);
        EXPECT_EQ(std::u16string(e->GetName()), c.stored);
        EXPECT_EQ(std::u16string(e->GetLayer()), c.stored);
        EXPECT_EQ(std::u16string(e->GetGroup()), c.stored);
        // A short name goes in first, so that the check after the second SetName cannot pass on
        // the name left from creation.
        e->SetName(u"x");
        e->SetName(c.text.c_str());
        EXPECT_EQ(std::u16string(e->GetName()), c.stored);
    }
}

TEST(CEntity3D, SettersOfTheCommonFields) {
    CObject3D object(u"part");
    IEntity3D* e = object.AddPoint(nullptr, nullptr, u"old", nullptr, nullptr, 0, 0);
    // SetColor returns the colour it was given, which the getter then confirms as stored.
    EXPECT_EQ(e->SetColor(0x0FFFFF00), 0x0FFFFF00u);
    EXPECT_EQ(e->GetColor(), 0x0FFFFF00u);
    // On an existing entity a null name changes nothing; the default "Entity" applies only at
    // creation.
    e->SetName(nullptr);
    EXPECT_EQ(std::u16string(e->GetName()), u"old");
    e->SetName(u"new");
    EXPECT_EQ(std::u16string(e->GetName()), u"new");
    const double axis[3] = {0, 1, 0};
    // The setter hands back the pointer it received, so this compares addresses, not components.
    EXPECT_EQ(e->SetRotationAxis(axis), axis);
    // A null axis is handed back as null and leaves the stored one alone, which the next check
    // proves with (0, 1, 0).
    EXPECT_EQ(e->SetRotationAxis(nullptr), nullptr);
    EXPECT_EQ(axisOf(e), (Triple{0, 1, 0}));
    // A null target is allowed and has no result to compare; the test only needs the call to
    // return.
    e->GetRotationAxis(nullptr);
    e->SetRotationAngle(3.0);
    EXPECT_EQ(e->GetRotationAngle(), 3.0);
}

TEST(CEntity3D, PointAndLine) {
    CObject3D object(u"part");
    const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
    IEntity3D* point = object.AddPoint(nullptr, nullptr, nullptr, p, nullptr, 0, 0);
    // A line takes two points where a point entity takes one; axis, angle and colour follow as
    // before.
    IEntity3D* line = object.AddLine(nullptr, nullptr, nullptr, p, q, nullptr, 0.25, 0);
    EXPECT_EQ(line->GetType(), kLine);
    EXPECT_EQ(axisOf(line), (Triple{0, 0, 1})); // a null axis
    EXPECT_EQ(line->GetRotationAngle(), 0.25);
    Triple a{}, b{};
    dynamic_cast<IPoint*>(point)->Get(a.data());
    EXPECT_EQ(a, (Triple{1, 2, 3}));
    dynamic_cast<IPoint*>(point)->Set(q);
    // Null keeps the position set just before, so Get must give q and neither p nor the origin.
    dynamic_cast<IPoint*>(point)->Set(nullptr);
    dynamic_cast<IPoint*>(point)->Get(a.data());
    EXPECT_EQ(a, (Triple{4, 5, 6}));
    auto* l = dynamic_cast<ILine*>(line);
    l->Get(a.data(), b.data());
    EXPECT_EQ(a, (Triple{1, 2, 3}));
    EXPECT_EQ(b, (Triple{4, 5, 6}));
    // Each end is set on its own: null keeps the start at (1, 2, 3) while the end moves from (4,
    // 5, 6) to p, so both ends now coincide.
    l->Set(nullptr, p);
    // Either output may be left out, so the two ends are fetched by separate calls.
    l->Get(nullptr, b.data());
    l->Get(a.data(), nullptr);
    EXPECT_EQ(a, (Triple{1, 2, 3}));
    EXPECT_EQ(b, (Triple{1, 2, 3}));
    EXPECT_EQ(dynamic_cast<ICircle*>(line), nullptr); // the checked downcast refuses other kinds
}

TEST(CEntity3D, CircleRectangleStringAndArc) {
    CObject3D object(u"part");
    const double c[3] = {1, 2, 3}, d[3] = {-1, -2, -3};
    Triple centre{};
    double first = 0, second = 0;

    // After the centre and the null axis come the angle 0, the radius 5 and the colour 0.
    auto* circle = dynamic_cast<ICircle*>(object.AddCircle(nullptr, nullptr, nullptr, c, nullptr, 0, 5, 0));
    EXPECT_EQ(circle->GetType(), kCircle);
    // The radius is the return value, while the centre is written through the pointer.
    EXPECT_EQ(circle->Get(centre.data()), 5.0);
    EXPECT_EQ(centre, (Triple{1, 2, 3}));
    // Set takes its numbers by pointer so that null can mean "keep this one"; a new value
    // therefore needs a variable with an address.
    const double radius = 7;
    circle->Set(nullptr, &radius);
    EXPECT_EQ(circle->Get(nullptr), 7.0);
    circle->Set(d, nullptr);
    EXPECT_EQ(circle->Get(centre.data()), 7.0);
    EXPECT_EQ(centre, (Triple{-1, -2, -3}));

    // After the angle 0 come the two sides, 4 and 2. Get returns the first and writes the second
    // through its pointer.
    auto* rectangle =
        dynamic_cast<IRectangle*>(object.AddRectangle(nullptr, nullptr, nullptr, c, nullptr, 0, 4, 2, 0));
    EXPECT_EQ(rectangle->GetType(), kRectangle);
    EXPECT_EQ(rectangle->Get(centre.data(), &first), 4.0);
    EXPECT_EQ(first, 2.0);
    const double height = 9;
    // Only the second side is given, so the first must still be 4 afterwards.
    rectangle->Set(nullptr, nullptr, &height);
    EXPECT_EQ(rectangle->Get(nullptr, &first), 4.0);
    EXPECT_EQ(first, 9.0);

    IEntity3D* text = object.AddString(u"Text", nullptr, u"ABC", c, nullptr, 0.5, 12, 0);
    EXPECT_EQ(text->GetType(), kString);
    // The text of a string entity is its name: what was passed in the name's place comes back from
    // GetName.
    EXPECT_EQ(std::u16string(text->GetName()), u"ABC");
    EXPECT_EQ(dynamic_cast<IString*>(text)->Get(centre.data()), 12.0);
    EXPECT_EQ(centre, (Triple{1, 2, 3}));

    // After the rotation angle 0 come the radius 3 and the arc's own two angles, 0.5 and 1.5.
    auto* arc = dynamic_cast<IArc*>(object.AddArc(nullptr, nullptr, nullptr, c, nullptr, 0, 3, 0.5, 1.5, 0));
    EXPECT_EQ(arc->GetType(), kArc);
    EXPECT_EQ(arc->Get(centre.data(), &first, &second), 3.0);
    EXPECT_EQ(first, 0.5);
    EXPECT_EQ(second, 1.5);
    // Replaces only the last of the four values, and with a negative one, which must be stored as
    // it is.
    const double sweep = -1;
    arc->Set(nullptr, nullptr, nullptr, &sweep);
    EXPECT_EQ(arc->Get(nullptr, &first, &second), 3.0);
    EXPECT_EQ(first, 0.5);
    EXPECT_EQ(second, -1.0);
}

} // namespace
} // namespace Geometry::Model
