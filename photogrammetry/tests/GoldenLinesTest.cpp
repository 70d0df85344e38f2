/*
 * Pins the exact text of stored trees, one JSON line per node with its path, name and typed keys.
 * The expected lines are put together from literals and two small helpers rather than by the store
 * code, so a changed key, type letter, key order or child order makes a test fail. Anyone who
 * changes the stored form on purpose has to change these strings too.
 */
#include "photogrammetry/GPhotogrammetryProject.h"
#include "photogrammetry/GRect.h"
#include "photogrammetry/tests/TestTrees.h"

#include <gtest/gtest.h>

namespace {

using KelvoTest::Lines;

// The keys of an n x n matrix node with 1.0 on the diagonal when identity, written out by hand's rule.
std::string MatrixKeys(int n, bool identity) {
    // The two sizes come first as ints, then the entries row by row as doubles: for n = 3 the keys
    // run from m0_0 to m2_2.
    std::string keys =
        "[[\"rows\",\"i\"," + std::to_string(n) + "],[\"cols\",\"i\"," + std::to_string(n) + "]";
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // With identity, m1_1 becomes 1.0 and m1_2 stays 0.0; without it all entries are 0.0.
            keys += ",[\"m" + std::to_string(r) + "_" + std::to_string(c) + "\",\"d\"," +
                    (identity && r == c ? "1.0" : "0.0") + "]";
        }
    }
    return keys + "]";
}

// Nothing is escaped here: keys has to be a finished JSON array, and the text of one node ends
// with a newline.
std::string Line(const std::string& node, const std::string& name, const std::string& keys) {
    return "{\"node\":\"" + node + "\",\"name\":\"" + name + "\",\"keys\":" + keys + "}\n";
}

TEST(GoldenLinesTest, SmallProject) {
    GStationParameters station;
    station.imageFile = "cam0_st0.tif";
    // The int -2 is converted to double and has to appear as -2.0.
    station.imagePoints.emplace_back("P1", 1.5, -2);
    GCameraParameters camera;
    camera.c = 50;
    camera.xp = 0.25;
    camera.imageWidth = 4000;
    camera.imageHeight = 3000;
    camera.pixelSize = 0.006;
    camera.label = "Cam A";
    // push_back copies, so the station must be complete before it goes into the camera, and the
    // camera before it goes into the project.
    camera.stations.push_back(station);
    GObjectPoint point(1, 2, 3);
    point.label = "P1";
    point.nRays = 2;
    GPhotogrammetryProject project;
    project.cameras.push_back(camera);
    project.objectPoints.push_back(point);
    // An empty cloud must still appear, as node /2/0 without keys.
    project.pointClouds.emplace_back();

    // Paths number the children from 0 at each level, and a parent comes before its children. So
    // /0/0/0/0/1 is the second child of the first station, its image points, after the matrix at
    // /0/0/0/0/0. The three matrices differ: 4 x 4 zeros for the station, 3 x 3 zeros for the
    // point, and a 4 x 4 identity for the transformation, which the test leaves at its default.
    const std::string expected =
        Line("/", "GPhotogrammetryProject", "[]") +
        Line("/0", "ZSerializableVector<GCameraParameters>", "[]") +
        Line("/0/0", "GCameraParameters",
             "[[\"c\",\"d\",50.0],[\"xp\",\"d\",0.25],[\"yp\",\"d\",0.0],[\"K1\",\"d\",0.0],[\"K2\",\"d\",0."
             "0],"
             "[\"K3\",\"d\",0.0],[\"P1\",\"d\",0.0],[\"P2\",\"d\",0.0],[\"B1\",\"d\",0.0],[\"B2\",\"d\",0.0],"
             "[\"label\",\"s\",\"Cam A\"],[\"imageWidth\",\"i\",4000],[\"imageHeight\",\"i\",3000],"
             "[\"pixelSize\",\"d\",0.006]]") +
        Line("/0/0/0", "ZSerializableVector<GStationParameters>", "[]") +
        Line("/0/0/0/0", "GStationParameters", "[[\"image file\",\"s\",\"cam0_st0.tif\"]]") +
        Line("/0/0/0/0/0", "ZMatrix", MatrixKeys(4, false)) +
        Line("/0/0/0/0/1", "ZSerializableVector<GImagePoint>", "[]") +
        Line("/0/0/0/0/1/0", "GImagePoint",
             "[[\"label\",\"s\",\"P1\"],[\"x\",\"d\",1.5],[\"y\",\"d\",-2.0],[\"vx\",\"d\",0.0],[\"vy\","
             "\"d\",0.0]]") +
        Line("/1", "ZSerializableVector<GObjectPoint>", "[]") +
        Line("/1/0", "GObjectPoint",
             "[[\"label\",\"s\",\"P1\"],[\"X\",\"d\",1.0],[\"Y\",\"d\",2.0],[\"Z\",\"d\",3.0],[\"i\",\"d\",0."
             "0],"
             "[\"j\",\"d\",0.0],[\"k\",\"d\",0.0],[\"nRays\",\"i\",2],[\"offset\",\"d\",0.0]]") +
        Line("/1/0/0", "ZMatrix", MatrixKeys(3, false)) +
        Line("/2", "ZSerializableVector<ZSerializableVector<GObjectPoint>>", "[]") +
        Line("/2/0", "ZSerializableVector<GObjectPoint>", "[]") +
        Line("/3", "ZTransformationMatrix", MatrixKeys(4, true));
    EXPECT_EQ(Lines(project), expected);
}

TEST(GoldenLinesTest, RectStoresHeightBeforeWidth) {
    GRect r;
    r.label = "R";
    r.x = 1;
    r.y = 2;
    // Different values for width and height make a swap of the two visible in the text.
    r.width = 3;
    r.height = 4;
    EXPECT_EQ(Lines(r),
              "{\"node\":\"/\",\"name\":\"GRect\",\"keys\":[[\"label\",\"s\",\"R\"],[\"x\",\"d\",1.0],"
              "[\"y\",\"d\",2.0],[\"height\",\"d\",4.0],[\"width\",\"d\",3.0]]}\n");
}

TEST(GoldenLinesTest, StationWithoutImageObservations) {
    GStationParameters station;
    station.imageFile = "a b";
    station.imagePoints.emplace_back("P1", 1, 2);
    // The switch is static and would stay off for later tests. The text is therefore taken first,
    // the switch set back, and only then the result checked.
    GStationParameters::serializeImageObs = false;
    const std::string text = Lines(station);
    GStationParameters::serializeImageObs = true;
    // The station holds P1, but no /1 line may appear; the file name and the matrix are stored as
    // usual.
    EXPECT_EQ(text, Line("/", "GStationParameters", "[[\"image file\",\"s\",\"a b\"]]") +
                        Line("/0", "ZMatrix", MatrixKeys(4, false)));
}

} // namespace
