/*
 * Checks the lookup of offsets stored under joint values. Two keys lie 0.01 apart in the first
 * joint, so the order of adding, the tolerance and the key length each decide some case.
 */
#include "robotics/ManipulatorOffsetTable.h"

#include <gtest/gtest.h>

namespace {

Transform shifted(double x) {
    return Transform(0, 0, 0, x, 0, 0);
}

TEST(OffsetTable, Matching) {
    ManipulatorOffsetTable table;
    Transform found;
    EXPECT_FALSE(table.FindOffset(GenVec{10, 20}, 0.05, found));
    DoubleArray residuals;
    residuals.Add(0.1);
    CDWordArray poses;
    poses.Add(4);
    table.AddOffset(GenVec{10, 20}, shifted(1), residuals, poses);
    table.AddOffset(GenVec{10.01, 20}, shifted(2), residuals, poses);
    EXPECT_EQ(table.items[0]->poseIndices.GetAt(0), 4u);
    struct Case {
        GenVec joints;
        double tolerance;
        bool found;
        double offsetX; // 9 stands for untouched
    };
    // Each joint is compared by itself: {10.05, 19.95} is 0.05 off the first key in both joints
    // and matches, though the straight distance is about 0.071.
    const Case cases[] = {
        {{10.05, 19.95}, 0.05, true, 1}, // the first match wins
        {{10.05, 19.95}, 0.04, false, 9},
        {{10.05, 19.97}, 0.04, true, 2}, // only the second key is within 0.04
        {{10.06, 19.95}, 0.04, false, 9},
        {{10, 20, 0}, 100, false, 9}, // another length never matches
        {{10.005, 20}, 0.05, true, 1},
    };
    for (const Case& c : cases) {
        found = shifted(9);
        EXPECT_EQ(table.FindOffset(c.joints, c.tolerance, found), c.found);
        EXPECT_EQ(found, shifted(c.offsetX));
    }
    ManipulatorOffsetItem empty;
    // With no joints there is nothing to differ, so even tolerance 0 matches.
    EXPECT_TRUE(empty.CheckProximity(GenVec(), 0));
    table.ClearTable();
    EXPECT_FALSE(table.FindOffset(GenVec{10, 20}, 0.05, found));
}

} // namespace
