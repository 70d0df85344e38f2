// Spline entities: how AddSpline builds the B-spline and where GetPoint samples it.
#include "geometry/model/CObject3D.h"
#include "geometry/model/entity3d/ISpline.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Geometry::Model {
namespace {

using Entity3D::ISpline;
using Triple = std::array<double, 3>;

struct SplineArgs {
    unsigned degree;
    std::vector<double> controlPoints;
    std::vector<double> knots; // empty: none given
};

ISpline* addSpline(CObject3D& object, const SplineArgs& args) {
    IEntity3D* e = object.AddSpline(
        nullptr, nullptr, nullptr, 0, args.degree, args.knots.empty() ? nullptr : args.knots.data(),
        static_cast<unsigned>(args.knots.size()), args.controlPoints.data(),
        static_cast<unsigned>(args.controlPoints.size() / 3), nullptr, 0, 0x0FFF0000);
    EXPECT_NE(e, nullptr);
    EXPECT_EQ(e->GetType(), kSpline);
    return dynamic_cast<ISpline*>(e);
}

void expectPoint(const ISpline* spline, unsigned index, const Triple& expected) {
    SCOPED_TRACE(testing::Message() << "sample " << index);
    Triple point{};
    ASSERT_EQ(spline->GetPoint(index, point.data()), TRUE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(point[i], expected[i], 1e-12);
    }
}

const std::vector<double> kBezier = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 2};

TEST(CSpline, CubicWithDefaultKnotsRunsFromFirstToLastControlPoint) {
    CObject3D object(u"part");
    const ISpline* spline = addSpline(object, {3, kBezier, {}});
    EXPECT_EQ(spline->GetPointCount(), 9u);
    expectPoint(spline, 0, {0, 0, 0});
    expectPoint(spline, 4, {2, 1.5, 0.625}); // (P0 + 3 P1 + 3 P2 + P3) / 8
    expectPoint(spline, 8, {4, 0, 2});
    EXPECT_EQ(spline->GetPoint(9, nullptr), FALSE); // beyond the last sample
    EXPECT_EQ(spline->GetPoint(4, nullptr), TRUE);
}

TEST(CSpline, UnclampedSplineIsSampledOverItsDomain) {
    // Knots k / 6, domain [2/6, 4/6]: the samples run from (P0 + P1) / 2 to (P2 + P3) / 2.
    CObject3D object(u"part");
    const ISpline* spline =
        addSpline(object, {2, {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 2}, {0, 1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(spline->GetPointCount(), 9u);
    expectPoint(spline, 0, {1, 0, 0});
    expectPoint(spline, 4, {2, 1, 0});
    expectPoint(spline, 8, {1, 2, 1});
}

TEST(CSpline, GivenKnotsReplaceOnlyTheFirstDefaults) {
    // Degree 1 with three control points has five knots, default 0, 0, 0.5, 1, 1. Three given
    // knots 0, 0, 0.25 leave the last two; sample 1 of 6 at u = 1/6 lies 2/3 of the way to P1.
    CObject3D object(u"part");
    const ISpline* spline = addSpline(object, {1, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0.25}});
    expectPoint(spline, 1, {2.0 / 3, 0, 0});
    // Knots beyond the fifth are not read.
    const ISpline* extra = addSpline(object, {1, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0.5, 1, 1, -99}});
    expectPoint(extra, 3, {1, 0, 0});
}

TEST(CSpline, BreakGivesTheLeftLimit) {
    CObject3D object(u"part");
    const ISpline* spline =
        addSpline(object, {1, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {0, 0, 0.5, 0.5, 1, 1}});
    expectPoint(spline, 4, {1, 0, 0});
}

TEST(CSpline, EntityWithoutSplineWhenNoneCanBeBuilt) {
    const std::vector<double> two = {0, 0, 0, 1, 1, 1};
    struct Case {
        const char* name;
        SplineArgs args;
    };
    const Case cases[] = {
        {"degree 0", {0, kBezier, {}}},
        {"no control points", {3, {}, {}}},
        {"degree not below the control point count", {3, two, {}}},
        {"too many knots", {1001, std::vector<double>(9000 * 3, 0.0), {}}},
        {"decreasing knots", {3, kBezier, {0, 0, 0, 0.6, 0.5, 1, 1, 1}}},
        {"knot repeated beyond the order", {3, kBezier, {0, 0, 0, 0, 0, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObject3D object(u"part");
        const ISpline* spline = addSpline(object, c.args);
        EXPECT_EQ(object.GetCount(), 1u);
        EXPECT_EQ(spline->GetPointCount(), 0u);
        Triple point{7, 7, 7};
        EXPECT_EQ(spline->GetPoint(0, point.data()), FALSE);
        EXPECT_EQ(point, (Triple{7, 7, 7}));
    }
}

TEST(CSpline, SampleThatCannotBeEvaluatedGivesFalse) {
    // Three distinct knots lie within 1e-4 of the sample u = 0.5 (index 5 of 10): more than the
    // order of 2, where the curve has no defined value.
    CObject3D object(u"part");
    const ISpline* spline = addSpline(
        object, {1, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, {0, 0, 0.49993, 0.49993, 0.50007, 1, 1}});
    EXPECT_EQ(spline->GetPointCount(), 11u);
    EXPECT_EQ(spline->GetPoint(5, nullptr), FALSE);
    expectPoint(spline, 0, {0, 0, 0});
}

} // namespace
} // namespace Geometry::Model
