/*
 * Checks the comparison results from single points up to whole projects, with expected values that
 * are small enough to work out by hand. The cases cover unequal labels and counts, nested results,
 * int differences beyond the range, matrices of the wrong size and the influence of the global
 * locale. Differences are taken as the object compared minus its argument, which fixes the signs
 * expected below.
 */
#include "photogrammetry/GPhotogrammetryProject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <locale>
#include <stdexcept>

namespace {

// Cloud(2) holds P0 at (0, 0, 0) and P1 at (1, 1, 1). Two clouds agree in the points both have, so
// a test changes only what it wants to see.
ZSerializableVectorT<GObjectPoint> Cloud(int count) {
    ZSerializableVectorT<GObjectPoint> cloud;
    for (int n = 0; n < count; ++n) {
        cloud.emplace_back(n, n, n);
        cloud.back().label = "P" + std::to_string(n);
    }
    return cloud;
}

TEST(CompareTest, EdgeCasesOfComparison) {
    // Lambdas without captures convert to the plain function pointer, so each case builds its own
    // data and shares none.
    const struct {
        const char* what;
        void (*run)();
    } cases[] = {
        {"labels differing only in letter case are equal; a trailing blank differs",
         [] {
             // On a match dx is 3 - 1 = 2 and dy is 4 - 1 = 3, and the label keeps the spelling of
             // a. Against c, dx stays 0 although the same subtraction would give 2.
             GImagePoint a("Target", 3, 4), b("tARGET", 1, 1), c("Target ", 1, 1);
             const GImagePointCompare same = a.compare(b);
             EXPECT_FALSE(same.differentLabel);
             EXPECT_EQ(same.label, "Target");
             EXPECT_EQ(same.dx, 2);
             EXPECT_EQ(same.dy, 3);
             const GImagePointCompare other = a.compare(c);
             EXPECT_TRUE(other.differentLabel);
             EXPECT_EQ(other.label, "different label");
             EXPECT_EQ(other.dx, 0);
             GObjectPoint p, q;
             p.label = "A";
             q.label = "B";
             // Object points report a mismatch with another text than image points do, so code
             // reading the label cannot treat the two alike.
             EXPECT_EQ(p.compare(q).label, "DifferentLabels");
         }},
        {"two empty projects compare with all flags false and empty lists",
         [] {
             GPhotogrammetryProject a, b;
             const GPhotogrammetryProjectCompare r = a.compare(b);
             EXPECT_FALSE(r.differentCameraCount || r.differentPointCloudCount ||
                          r.objectPoints.differentPointCount);
             EXPECT_TRUE(r.cameras.empty() && r.pointClouds.empty() && r.objectPoints.points.empty());
         }},
        {"clouds of 3 and 4 points give no point results, though the first 3 match",
         [] {
             GPhotogrammetryProject p;
             // P0, P1 and P2 are in both clouds, yet the count check returns before a pair is
             // compared.
             ZSerializableVectorT<GObjectPoint> a = Cloud(3), b = Cloud(4);
             const GPointCloudCompare r = p.comparePointClouds(a, b);
             EXPECT_TRUE(r.differentPointCount);
             EXPECT_TRUE(r.points.empty());
         }},
        {"stations with different observation counts still give their 16 matrix differences",
         [] {
             GStationParameters a, b;
             // Entry (3, 3) lands at 3 * 4 + 3 = 15, where 2 - 0 gives 2.
             a.matrix.at(3, 3) = 2;
             a.imagePoints.emplace_back("P", 0, 0);
             const GStationParametersCompare r = a.compare(b);
             EXPECT_TRUE(r.differentImagePointCount);
             EXPECT_TRUE(r.imagePoints.empty());
             EXPECT_EQ(r.dmatrix[15], 2);
             EXPECT_EQ(r.dmatrix[0], 0);
         }},
    };
    for (const auto& c : cases) {
        // Names the case in a failure reported from inside run.
        SCOPED_TRACE(c.what);
        c.run();
    }
}

TEST(CompareTest, ProjectNestsItsResults) {
    GPhotogrammetryProject a, b;
    GCameraParameters cam;
    cam.stations.emplace_back();
    cam.stations[0].imagePoints.emplace_back("P1", 1, 1);
    // The vector holds a copy, so the later changes to cam reach only the camera in b.
    a.cameras.push_back(cam);
    cam.c = 1;
    cam.imageWidth = 10;
    cam.stations[0].imagePoints[0].x = 4;
    b.cameras.push_back(cam);
    a.objectPoints = Cloud(2);
    b.objectPoints = Cloud(2);
    // The second point then differs by 0 - 3 = -3 in its ray count, and in nothing else.
    b.objectPoints[1].nRays = 3;
    // One cloud against none sets the project's cloud flag.
    a.pointClouds.push_back(Cloud(1));
    const GPhotogrammetryProjectCompare r = a.compare(b);
    // ASSERT stops the test here, since the next lines index into the list.
    ASSERT_EQ(r.cameras.size(), 1u);
    EXPECT_EQ(r.cameras[0].dc, -1);
    EXPECT_EQ(r.cameras[0].dImageWidth, -10);
    ASSERT_EQ(r.cameras[0].stations.size(), 1u);
    ASSERT_EQ(r.cameras[0].stations[0].imagePoints.size(), 1u);
    EXPECT_EQ(r.cameras[0].stations[0].imagePoints[0].dx, -3);
    EXPECT_TRUE(r.differentPointCloudCount);
    ASSERT_EQ(r.objectPoints.points.size(), 2u);
    EXPECT_EQ(r.objectPoints.points[1].dnRays, -3);
}

TEST(CompareTest, IntDifferencesSaturate) {
    GObjectPoint a, b;
    // INT_MIN - 1 falls below the range, and the reverse, 1 - INT_MIN = 2147483649, above it, so
    // one pair tests both ends.
    a.nRays = INT_MIN;
    b.nRays = 1;
    EXPECT_EQ(a.compare(b).dnRays, INT_MIN);
    EXPECT_EQ(b.compare(a).dnRays, INT_MAX);
    GCameraParameters c, d;
    // The width gives 2147483648 and the height -2 - INT_MAX = -2147483649, each one step beyond
    // the range.
    c.imageWidth = INT_MAX;
    d.imageWidth = -1;
    c.imageHeight = -2;
    d.imageHeight = INT_MAX;
    const GCameraParametersCompare r = c.compare(d);
    EXPECT_EQ(r.dImageWidth, INT_MAX);
    EXPECT_EQ(r.dImageHeight, INT_MIN);
}

TEST(CompareTest, WrongDimensionMatricesCompareAsNaNWhereAnEntryIsMissing) {
    GObjectPoint a, b;
    // b now lacks its third row, so entries 6 to 8 have no partner; entry 5, at (1, 2), is the
    // last that both matrices hold.
    b.matrix.resize(2, 3);
    a.matrix.at(0, 0) = 5;
    const GObjectPointCompare r = a.compare(b);
    EXPECT_EQ(r.dmatrix[0], 5);
    EXPECT_EQ(r.dmatrix[5], 0);
    EXPECT_TRUE(std::isnan(r.dmatrix[6]));
    GStationParameters s, t;
    // Without any rows in t, none of the 16 entries has a partner.
    t.matrix.resize(0, 0);
    const GStationParametersCompare sr = s.compare(t);
    for (double d : sr.dmatrix) {
        EXPECT_TRUE(std::isnan(d));
    }
}

TEST(CompareTest, LabelsUpperCaseThroughTheGlobalLocale) {
    // The two bytes are one letter in lower and upper case in ISO-8859-1; under the locale in
    // force at the start they must count as different.
    GImagePoint a("\xE9", 0, 0), b("\xC9", 0, 0);
    EXPECT_TRUE(a.compare(b).differentLabel);
    std::locale latin1;
    try {
        latin1 = std::locale("fr_FR.ISO-8859-1");
    } catch (const std::runtime_error&) {
        // Which named locales exist depends on the system, so a missing one is no failure.
        GTEST_SKIP() << "no ISO-8859-1 locale installed";
    }
    const std::locale previous = std::locale::global(latin1);
    // The result is kept in a variable so that the previous locale is back before the check.
    const bool differ = a.compare(b).differentLabel;
    std::locale::global(previous);
    EXPECT_FALSE(differ);
}

} // namespace
