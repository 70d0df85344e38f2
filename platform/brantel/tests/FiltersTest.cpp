/*
 * Tests the filter settings and the filters themselves. The settings are checked for defaults,
 * refusals, description texts and their archive bytes, which are spelled out by hand so that
 * storing and loading are each held to the fixed layout. The filters run on small plies built by
 * ply, and xsOf reads back the x values to tell which points are left.
 */
#include "platform/brantel/Filters.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/MessageSink.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tvx::test;

TEST(Filters, StartsWithTheDefaults) {
    const Filters filters;
    EXPECT_EQ(filters.GetFilterType(), 0);
    EXPECT_EQ(filters.GetMinAngle(), 12.0);
    EXPECT_EQ(filters.GetNumPoints(), 20);
    EXPECT_EQ(filters.GetMinDistance(), 2.0);
}

TEST(Filters, SettersRefuseWhatNoFilterCanUse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Filters filters;
    EXPECT_FALSE(filters.SetFilterType(-1));
    EXPECT_FALSE(filters.SetFilterType(4));
    EXPECT_TRUE(filters.SetFilterType(3));
    // 1 and 2 lie on either side of the smallest accepted count, just as -1 and 4 lie just outside
    // the type range.
    EXPECT_FALSE(filters.SetNumPoints(1));
    EXPECT_TRUE(filters.SetNumPoints(2));
    for (const double bad : {-0.5, nan, inf}) {
        EXPECT_FALSE(filters.SetMinAngle(bad));
        EXPECT_FALSE(filters.SetMinDistance(bad));
    }
    EXPECT_TRUE(filters.SetMinAngle(0.0));
    // After the refusals each member holds its last accepted value; the distance never got one and
    // still has its default.
    EXPECT_EQ(filters.GetFilterType(), 3);
    EXPECT_EQ(filters.GetNumPoints(), 2);
    EXPECT_EQ(filters.GetMinAngle(), 0.0);
    EXPECT_EQ(filters.GetMinDistance(), 2.0);
}

TEST(Filters, DescribesTheFilterAsTheButtonShowsIt) {
    struct Case {
        int type;
        const char* text;
    };
    // The widths in the formats matter: %6.2f pads 0.25 with two blanks, which together with the
    // blank in the format makes three.
    const Case kCases[] = {{0, "Filter:  NONE SET"},
                           {1, "Filter: Min Angle 12.5 deg."},
                           {2, "Filter: 7 Pts."},
                           {3, "Filter: Min Dist.   0.25 in."}};
    Filters filters;
    filters.SetMinAngle(12.5);
    filters.SetNumPoints(7);
    filters.SetMinDistance(0.25);
    for (const Case& c : kCases) {
        ASSERT_TRUE(filters.SetFilterType(c.type));
        EXPECT_EQ(filters.GetFilterDescription().str(), c.text);
    }
}

TEST(Filters, ArchivesTypeAndParametersAfterAVersionByte) {
    Filters filters;
    filters.SetFilterType(2);
    filters.SetMinAngle(10.0);
    filters.SetNumPoints(5);
    filters.SetMinDistance(0.5);
    // Version byte, type, angle, count and distance, in the order Serialize writes them.
    const Bytes expected = B({0}) + I32(2) + F64(10.0) + I32(5) + F64(0.5);
    EXPECT_EQ(Store([&](CArchive& ar) { filters.Serialize(ar); }), expected);
    // Loads the handwritten bytes, not the output of Store, into a filter that still has its
    // defaults.
    Filters loaded;
    Load(expected, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetFilterDescription().str(), "Filter: 5 Pts.");
    EXPECT_EQ(loaded.GetMinDistance(), 0.5);
}

TEST(Filters, ARecordWithValuesNoFilterTakesKeepsTheFilter) {
    Filters filters;
    // Type 9 is refused, so the valid count 5 in the same record must not be taken either.
    Load(B({0}) + I32(9) + F64(10.0) + I32(5) + F64(0.5), [&](CArchive& ar) { filters.Serialize(ar); });
    EXPECT_EQ(filters.GetFilterType(), 0);
    EXPECT_EQ(filters.GetNumPoints(), 20);
    // Here the type is valid. The angle -3 and the count 1 are refused one by one and keep 12 and
    // 20, while the distance 0.5 is accepted.
    Load(B({0}) + I32(1) + F64(-3.0) + I32(1) + F64(0.5), [&](CArchive& ar) { filters.Serialize(ar); });
    EXPECT_EQ(filters.GetFilterType(), 1);
    EXPECT_EQ(filters.GetMinAngle(), 12.0);
    EXPECT_EQ(filters.GetNumPoints(), 20);
    EXPECT_EQ(filters.GetMinDistance(), 0.5);
}

// Places the points on the parabola y = x * x, so no three different ones lie on a straight line,
// and x alone identifies a point.
ProjectorPoints ply(const std::vector<double>& xs) {
    ProjectorPoints points;
    for (const double x : xs) {
        auto* point = new ProjectorPointAndNormal;
        point->position = Vector(x, x * x, 0.0);
        points.points.Add(point);
    }
    return points;
}

std::vector<double> xsOf(const ProjectorPoints& points) {
    std::vector<double> xs;
    for (const ProjectorPointAndNormal* point : points.points) {
        xs.push_back(point->position.x);
    }
    return xs;
}

TEST(Filters, RunTheFilterOfTheTypeOnThePly) {
    struct Case {
        const char* name;
        int type;
        std::vector<double> before;
        std::vector<double> after;
    };
    // Thinning 10 points to 3 keeps the first and the last. In the distance case the points span
    // less than 1.0 in total, and only the last remains. Two points stay even though 3 are asked
    // for.
    const Case kCases[] = {
        {"none", 0, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"3 of 10 points", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 5, 9}},
        {"all within the distance: the last stays", 3, {0, 0.1, 0.2, 0.3}, {0.3}},
        {"two points stay", 2, {0, 1}, {0, 1}},
    };
    Filters filters;
    filters.SetNumPoints(3);
    filters.SetMinDistance(1.0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProjectorPoints points = ply(c.before);
        ASSERT_TRUE(filters.SetFilterType(c.type));
        EXPECT_TRUE(filters.Apply(points));
        EXPECT_EQ(xsOf(points), c.after);
    }
}

TEST(Filters, AngleFilterDropsNearlyStraightPoints) {
    ProjectorPoints points;
    // The path turns by only about 1 degree at (1, 0.01), well under the limit of 12, so that
    // point goes. At (2, 0) it turns by roughly 90 degrees and the point stays, as do both ends.
    for (const Vector& at : {Vector(0, 0, 0), Vector(1, 0.01, 0), Vector(2, 0, 0), Vector(2, 1, 0)}) {
        auto* point = new ProjectorPointAndNormal;
        point->position = at;
        points.points.Add(point);
    }
    Filters filters;
    EXPECT_TRUE(filters.MinAngleFilter(points, 12.0));
    EXPECT_EQ(xsOf(points), (std::vector<double>{0, 2, 2}));
}

TEST(Filters, TooFewPointsAskedForRefusesWithTheBox) {
    // The sink is one shared instance, so boxes recorded by earlier tests must be cleared before
    // counting.
    tvx::MessageSink::Instance().ClearRecords();
    ProjectorPoints points = ply({0, 1, 2, 3});
    const Filters filters;
    // Calls the filter directly, because SetNumPoints would refuse a count of 1 before it got this
    // far.
    EXPECT_FALSE(filters.NumPointsFilter(points, 1));
    EXPECT_EQ(xsOf(points).size(), 4u);
    const std::vector<tvx::MessageBoxRecord> boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You must reqest at least 2 points.");
}

} // namespace
