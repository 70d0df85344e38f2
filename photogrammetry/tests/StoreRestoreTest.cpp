/*
 * Round-trips records through the archive tree and its line text, and checks that nothing changes
 * on the way. Filled spreads one double and one label over a whole project, Lines turns a record
 * into text, and RestoreFromLines reads that text into another object whose fields are then
 * compared. The same is done for rectangles and line segments. A table of small cases covers
 * absent keys, absent or oddly named children and repeated children.
 */
#include "photogrammetry/GLineSegment.h"
#include "photogrammetry/GPhotogrammetryProject.h"
#include "photogrammetry/GRect.h"
#include "photogrammetry/tests/TestTrees.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using KelvoTest::Lines;
using KelvoTest::RestoreFromLines;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Values that a text form can easily spoil: 0.1 has no exact binary form, -0.0 can lose its sign,
// 5e-324 is the smallest subnormal and DBL_MAX the largest finite double, and infinities and NaN
// have no ordinary decimal spelling.
const double kDoubles[] = {0.1, -0.0, 5e-324, DBL_MAX, kInf, -kInf, std::numeric_limits<double>::quiet_NaN()};

// Gives the 128 bytes 0x80 to 0xFF in order. They are not valid UTF-8, since the first is a
// continuation byte, so a label must pass through as plain bytes. The counter is an int because an
// unsigned char could never exceed 0xFF and the loop would not end.
std::string HighBytes() {
    std::string s;
    for (int b = 0x80; b <= 0xFF; ++b) {
        s += static_cast<char>(b);
    }
    return s;
}
// Labels that strain a line-based text: nothing at all, blanks at both ends, an equals sign, a
// line break inside the value, and bytes outside ASCII.
const std::string kLabels[] = {"", " blank  ", "a=b", "line\nfeed", HighBytes()};

// Compares the bytes, because == would accept 0.0 for -0.0 and would reject a NaN that came back
// unchanged.
bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A project whose every number is d and every text label, with one element in each vector.
GPhotogrammetryProject Filled(double d, const std::string& label) {
    GImagePoint ip(label, d, d);
    ip.vx = ip.vy = d;
    GStationParameters st;
    // One cell off the diagonal stands for the whole matrix. A nonzero value there cannot be
    // mistaken for an identity matrix.
    st.matrix.at(3, 2) = d;
    st.imagePoints.push_back(ip);
    st.imageFile = label;
    GCameraParameters cam;
    cam.c = cam.xp = cam.yp = cam.K1 = cam.K2 = cam.K3 = cam.P1 = cam.P2 = cam.B1 = cam.B2 = cam.pixelSize =
        d;
    // The integer members cannot hold d, so they get fixed values instead: a negative number here,
    // and the ends of the 32-bit range for imageHeight and nRays.
    cam.imageWidth = -7;
    cam.imageHeight = INT32_MAX;
    cam.label = label;
    cam.stations.push_back(st);
    GObjectPoint op(d, d, d);
    op.i = op.j = op.k = op.offset = d;
    op.nRays = INT32_MIN;
    op.label = label;
    op.matrix.at(2, 1) = d;
    GPhotogrammetryProject p;
    p.cameras.push_back(cam);
    p.objectPoints.push_back(op);
    p.pointClouds.emplace_back();
    // The cloud holds the same point as objectPoints, so ExpectObjectPoint can check both places.
    p.pointClouds.back().push_back(op);
    p.transformation.at(0, 3) = d;
    return p;
}

// Checks the members that Filled sets on an object point, including the one matrix cell it marks.
void ExpectObjectPoint(const GObjectPoint& op, double d, const std::string& label) {
    EXPECT_EQ(op.label, label);
    for (double v : {op.X, op.Y, op.Z, op.i, op.j, op.k, op.offset, op.matrix.at(2, 1)}) {
        EXPECT_TRUE(Same(v, d));
    }
    EXPECT_EQ(op.nRays, INT32_MIN);
}

// Runs 7 doubles with 5 labels, so 35 projects are stored and restored.
TEST(StoreRestoreTest, ProjectRoundTripsEveryDoubleAndLabelThroughTheFileForm) {
    for (double d : kDoubles) {
        for (const std::string& label : kLabels) {
            const std::string text = Lines(Filled(d, label));
            GPhotogrammetryProject back;
            // The target already holds one empty cloud. As the size must be 1 afterwards, the
            // stored cloud may not simply be appended to those present.
            back.pointClouds.emplace_back();
            RestoreFromLines(back, text);
            // Storing the restored project again must give the same text, which also covers stored
            // values that are not compared one by one below.
            EXPECT_EQ(Lines(back), text);
            // The size checks are ASSERTs because the element access after them would be out of
            // range on an empty vector.
            ASSERT_EQ(back.cameras.size(), 1u);
            const GCameraParameters& cam = back.cameras[0];
            for (double v : {cam.c, cam.xp, cam.yp, cam.K1, cam.K2, cam.K3, cam.P1, cam.P2, cam.B1, cam.B2,
                             cam.pixelSize}) {
                EXPECT_TRUE(Same(v, d));
            }
            EXPECT_EQ(cam.imageWidth, -7);
            EXPECT_EQ(cam.imageHeight, INT32_MAX);
            EXPECT_EQ(cam.label, label);
            ASSERT_EQ(cam.stations.size(), 1u);
            const GStationParameters& st = cam.stations[0];
            EXPECT_EQ(st.imageFile, label);
            EXPECT_TRUE(Same(st.matrix.at(3, 2), d));
            ASSERT_EQ(st.imagePoints.size(), 1u);
            const GImagePoint& ip = st.imagePoints[0];
            EXPECT_EQ(ip.label, label);
            for (double v : {ip.x, ip.y, ip.vx, ip.vy}) {
                EXPECT_TRUE(Same(v, d));
            }
            ASSERT_EQ(back.objectPoints.size(), 1u);
            ExpectObjectPoint(back.objectPoints[0], d, label);
            ASSERT_EQ(back.pointClouds.size(), 1u);
            ASSERT_EQ(back.pointClouds[0].size(), 1u);
            ExpectObjectPoint(back.pointClouds[0][0], d, label);
            EXPECT_TRUE(Same(back.transformation.at(0, 3), d));
            // Filled does not touch this cell, so it must still hold the 1.0 of an identity
            // diagonal.
            EXPECT_EQ(back.transformation.at(1, 1), 1.0);
        }
    }
}

TEST(StoreRestoreTest, RectAndLineSegmentRoundTrip) {
    for (double d : kDoubles) {
        for (const std::string& label : kLabels) {
            GRect r;
            r.label = label;
            r.x = r.y = r.width = r.height = d;
            GRect rb;
            RestoreFromLines(rb, Lines(r));
            EXPECT_EQ(rb.label, label);
            for (double v : {rb.x, rb.y, rb.width, rb.height}) {
                EXPECT_TRUE(Same(v, d));
            }
        }
        // No label is set on a segment, so it is tested once per double, outside the label loop.
        GLineSegment s;
        s.x1 = s.y1 = s.x2 = s.y2 = d;
        GLineSegment sb;
        RestoreFromLines(sb, Lines(s));
        for (double v : {sb.x1, sb.y1, sb.x2, sb.y2}) {
            EXPECT_TRUE(Same(v, d));
        }
    }
}

TEST(StoreRestoreTest, EdgeCasesOfStorage) {
    // A tree of a single root node with no keys and no children, handed to each case; some cases
    // ignore it and build their own text.
    const std::string root = "{\"node\":\"/\",\"name\":\"G\",\"keys\":[]}\n";
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    const struct {
        const char* what;
        void (*run)(const std::string& root);
    } cases[] = {
        {"a node without keys gives empty texts and zeros, nRays keeps its value",
         [](const std::string& text) {
             // The members start out nonzero so that the zeros and empty texts found later can
             // only come from the restore.
             GObjectPoint op(1, 2, 3);
             op.label = "L";
             op.offset = 4;
             op.nRays = 9;
             RestoreFromLines(op, text);
             EXPECT_EQ(op.label, "");
             EXPECT_EQ(op.X + op.Y + op.Z + op.offset, 0.0);
             EXPECT_EQ(op.nRays, 9);
             GCameraParameters cam;
             cam.label = "C";
             cam.c = cam.pixelSize = 1;
             cam.imageWidth = 5;
             RestoreFromLines(cam, text);
             EXPECT_EQ(cam.label, "");
             EXPECT_EQ(cam.c + cam.pixelSize, 0.0);
             EXPECT_EQ(cam.imageWidth, 0);
         }},
        {"without serializeImageObs image points are not stored, and restore leaves them empty",
         [](const std::string&) {
             GStationParameters st;
             st.imagePoints.emplace_back("P", 1, 2);
             // The flag is static and thus shared by all stations. It must be on again before the
             // case ends, or later stores in this process would leave out their image points.
             GStationParameters::serializeImageObs = false;
             const std::string text = Lines(st);
             GStationParameters::serializeImageObs = true;
             GStationParameters back;
             RestoreFromLines(back, text);
             EXPECT_TRUE(back.imagePoints.empty());
         }},
        {"a project without a point-cloud child keeps its clouds but empties cameras and object points",
         [](const std::string& text) {
             GPhotogrammetryProject p = Filled(1, "x");
             RestoreFromLines(p, text);
             EXPECT_TRUE(p.cameras.empty());
             EXPECT_TRUE(p.objectPoints.empty());
             EXPECT_EQ(p.pointClouds.size(), 1u);
         }},
        {"a child named like ZMatrix in another letter case is ignored",
         [](const std::string&) {
             GObjectPoint op;
             op.matrix.at(0, 0) = 7;
             // If this child were taken for the matrix, its zero rows would replace the 3 rows and
             // the 7 checked below.
             RestoreFromLines(op, "{\"node\":\"/\",\"name\":\"GObjectPoint\",\"keys\":[]}\n"
                                  "{\"node\":\"/0\",\"name\":\"zmatrix\",\"keys\":[[\"rows\",\"i\",0]]}\n");
             EXPECT_EQ(op.matrix.rows(), 3);
             EXPECT_EQ(op.matrix.at(0, 0), 7);
         }},
        {"GRect stores height before width, a reader keyed by name is unaffected",
         [](const std::string&) {
             GRect r;
             r.width = 2;
             r.height = 3;
             // Stores into a node directly, without the text form, so that the order of the keys
             // can be inspected.
             ZArchive node;
             r.serializeStore(node);
             ASSERT_EQ(node.getKeys().size(), 5u);
             EXPECT_EQ(node.getKeys()[3].name(), "height");
             EXPECT_EQ(node.getKeys()[4].name(), "width");
             GRect back;
             back.serializeRestore(node);
             // A reader that went by position, expecting width first, would end up with width 3
             // and height 2.
             EXPECT_EQ(back.width, 2);
             EXPECT_EQ(back.height, 3);
         }},
        {"several matching children restore one after the other into the same member",
         [](const std::string&) {
             GStationParameters st;
             // The first child describes a 1 by 1 matrix holding 5, the second a 1 by 2 matrix
             // that gives only cell (0, 1).
             RestoreFromLines(st, "{\"node\":\"/\",\"name\":\"GStationParameters\",\"keys\":[]}\n"
                                  "{\"node\":\"/0\",\"name\":\"ZMatrix\",\"keys\":[[\"rows\",\"i\",1],"
                                  "[\"cols\",\"i\",1],[\"m0_0\",\"d\",5.0]]}\n"
                                  "{\"node\":\"/1\",\"name\":\"ZMatrix\",\"keys\":[[\"rows\",\"i\",1],"
                                  "[\"cols\",\"i\",2],[\"m0_1\",\"d\",6.0]]}\n");
             EXPECT_EQ(st.matrix.cols(), 2);
             // The second child starts from a cleared matrix: the 5 of the first is gone, and the
             // cell without a key reads 0.
             EXPECT_EQ(st.matrix.at(0, 0), 0.0);
             EXPECT_EQ(st.matrix.at(0, 1), 6.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(root);
    }
}

} // namespace
