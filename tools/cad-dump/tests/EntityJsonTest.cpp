// The JSON line of each entity kind, written out by hand.
#include "tools/cad-dump/EntityJson.h"
#include "geometry/model/CObject3D.h"

#include <gtest/gtest.h>

#include <limits>

namespace CadDump {
namespace {

using Geometry::Model::CObject3D;

// Adds an entity of each kind to one object and compares its whole JSON line, so the order of the
// keys and the blanks between them count as well. Null arguments show the defaults: layer
// "Layer0", name "Entity", an empty group and the axis [0, 0, 1]. An empty text, as in the
// circle's layer, stays empty.
TEST(EntityJson, EachKind) {
    CObject3D o(u"o");
    // The end point b tests the number format: 0.1 needs all 17 digits, -4 gets no decimal point
    // and 1e-300 keeps its exponent.
    const double a[3] = {1, 2, 3}, b[3] = {0.1, -4, 1e-300}, x[3] = {1, 0, 0};
    // Two control points of three coordinates each, for the spline.
    const double points[6] = {0, 0, 0, 2, 0, 0};
    struct Case {
        const char* name;
        const Geometry::Model::IEntity3D* entity;
        const char* json;
    };
    // Colours are expected in decimal, so 0x0FFF0000 reads 268369920. The case with escapes uses
    // ordinary literals because a raw string would not turn \xC3\x84 into the two UTF-8 bytes of
    // U+00C4.
    const Case cases[] = {
        {"point", o.AddPoint(u"L", u"G", u"P", a, x, 0.5, 0x0FFF0000),
         R"({"kind": "point", "layer": "L", "group": "G", "name": "P", "colour": 268369920, "axis": [1, 0, 0], )"
         R"("angle": 0.5, "position": [1, 2, 3]})"},
        {"line with 17 digits", o.AddLine(nullptr, nullptr, nullptr, a, b, nullptr, 0, 0),
         R"({"kind": "line", "layer": "Layer0", "group": "", "name": "Entity", "colour": 0, "axis": [0, 0, 1], )"
         R"("angle": 0, "start": [1, 2, 3], "end": [0.10000000000000001, -4, 1e-300]})"},
        {"circle", o.AddCircle(u"", u"", u"C", a, nullptr, 0, 2.5, 1),
         R"({"kind": "circle", "layer": "", "group": "", "name": "C", "colour": 1, "axis": [0, 0, 1], "angle": 0, )"
         R"("centre": [1, 2, 3], "radius": 2.5})"},
        {"rectangle", o.AddRectangle(u"R", nullptr, u"R", a, nullptr, 0, 4, 2, 2),
         R"({"kind": "rectangle", "layer": "R", "group": "", "name": "R", "colour": 2, "axis": [0, 0, 1], )"
         R"("angle": 0, "centre": [1, 2, 3], "width": 4, "height": 2})"},
        {"string with escapes",
         o.AddString(u"\u00C4", nullptr, u"a\"b\\c\n\U0001F600\xD800", a, nullptr, 0, 1.5, 3),
         "{\"kind\": \"string\", \"layer\": \"\xC3\x84\", \"group\": \"\", \"name\": "
         "\"a\\\"b\\\\c\\u000a\xF0\x9F\x98\x80"
         "\\ud800\", \"colour\": 3, \"axis\": [0, 0, 1], \"angle\": 0, \"position\": [1, 2, 3], \"height\": "
         "1.5}"},
        {"arc, infinite radius",
         o.AddArc(nullptr, nullptr, u"A", a, nullptr, 0, std::numeric_limits<double>::infinity(), 0.25, 1, 4),
         R"({"kind": "arc", "layer": "Layer0", "group": "", "name": "A", "colour": 4, "axis": [0, 0, 1], "angle": 0, )"
         R"("centre": [1, 2, 3], "radius": null, "start": 0.25, "sweep": 1})"},
        // Degree 1 through two points: samples at 0, 1/4, ... 1 of the line.
        {"spline", o.AddSpline(nullptr, nullptr, u"S", 0, 1, nullptr, 0, points, 2, nullptr, 0, 5),
         R"({"kind": "spline", "layer": "Layer0", "group": "", "name": "S", "colour": 5, "axis": [0, 0, 1], )"
         R"("angle": 0, "points": [[0, 0, 0], [0.5, 0, 0], [1, 0, 0], [1.5, 0, 0], [2, 0, 0]]})"},
        {"spline without curve",
         o.AddSpline(nullptr, nullptr, u"S", 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, 5),
         R"({"kind": "spline", "layer": "Layer0", "group": "", "name": "S", "colour": 5, "axis": [0, 0, 1], )"
         R"("angle": 0, "points": []})"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as the cases share the same two checks.
        SCOPED_TRACE(c.name);
        // Ends the test when an entity was not created, since the next line dereferences the
        // pointer.
        ASSERT_NE(c.entity, nullptr);
        EXPECT_EQ(EntityJson(*c.entity).close(), c.json);
    }
}

} // namespace
} // namespace CadDump
