/*
 * Checks how a ZMatrix goes into an archive node and comes back, how it is copied, and what a
 * fresh ZTransformationMatrix holds. The dimensions are stored ahead of the entries, and restoring
 * checks them against the node before it relies on them.
 */
#include "platform/vurav/ZMatrix.h"
#include "platform/vurav/ZArchive.h"

#include <gtest/gtest.h>

namespace {

TEST(ZMatrixTest, StoresDimensionsThenEntriesRowByRow) {
    ZMatrix m(2, 2);
    m.at(0, 1) = 3;
    m.at(1, 0) = -1;
    ZArchive node;
    m.serializeStore(node);
    EXPECT_EQ(node.getName(), "ZMatrix");
    const char* names[] = {"rows", "cols", "m0_0", "m0_1", "m1_0", "m1_1"};
    ASSERT_EQ(node.getKeys().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(node.getKeys()[i].name(), names[i]);
    }
    ZMatrix back;
    back.serializeRestore(node);
    EXPECT_EQ(back.rows(), 2);
    EXPECT_EQ(back.at(0, 1), 3);
    EXPECT_EQ(back.at(1, 0), -1);
}

TEST(ZMatrixTest, RestoreNeverAllocatesMoreThanTheNodeHolds) {
    // The node holds no entries, only the two dimensions. A negative dimension or 100000 x 100000,
    // whose product of 10,000,000,000 overflows a 32-bit int, must give an empty matrix, while 3 x
    // 0 needs no entries and keeps its shape.
    const struct {
        int rows, cols, expectRows, expectCols;
    } cases[] = {{1, 1, 1, 1}, {-1, 1, 0, 0}, {2, -3, 0, 0}, {100000, 100000, 0, 0}, {3, 0, 3, 0}};
    for (const auto& c : cases) {
        ZArchive node;
        node.storeInt("rows", c.rows);
        node.storeInt("cols", c.cols);
        // Starts as 4 x 4 so that a refused restore shows as 0 x 0 and not as old contents left in
        // place.
        ZMatrix m(4, 4);
        m.serializeRestore(node);
        EXPECT_EQ(m.rows(), c.expectRows) << c.rows << "x" << c.cols;
        EXPECT_EQ(m.cols(), c.expectCols) << c.rows << "x" << c.cols;
    }
}

TEST(ZMatrixTest, CopyTakesDimensionsAndValuesAndIsSafeOnItself) {
    ZMatrix a(1, 2), b;
    a.at(0, 1) = 5;
    a.setObjectName("a");
    b.copy(a);
    EXPECT_EQ(b.cols(), 2);
    EXPECT_EQ(b.at(0, 1), 5);
    // The object name belongs to the object and is not copied with the values.
    EXPECT_EQ(b.objectName(), "");
    b.copy(b);
    EXPECT_EQ(b.at(0, 1), 5);
}

TEST(ZMatrixTest, TransformationIsIdentity) {
    ZTransformationMatrix t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t.at(r, c), r == c ? 1.0 : 0.0);
        }
    }
    EXPECT_EQ(t.getClassName(), "ZTransformationMatrix");
}

} // namespace
