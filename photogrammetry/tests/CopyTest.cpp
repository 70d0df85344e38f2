/*
 * Checks what a copy takes along and what it leaves behind. Copy construction and assignment are
 * looked at separately, because they treat the modified flag of an image point and the name of a
 * project's transformation differently. Self-assignment must not empty a vector, and nested
 * vectors must report changes of the vectors inside them.
 */
#include "photogrammetry/GPhotogrammetryProject.h"

#include <gtest/gtest.h>

namespace {

TEST(CopyTest, ImagePointAssignmentLeavesTheSerializablePart) {
    GImagePoint a("A", 1, 2), b;
    a.vx = 3;
    a.setModifiedFlag(true);
    // Assignment takes the data but leaves the flag of b alone, while the copy constructor used
    // for c takes the flag too.
    b = a;
    EXPECT_EQ(b.label, "A");
    EXPECT_EQ(b.vx, 3);
    EXPECT_FALSE(b.modifiedFlag());
    const GImagePoint c(a);
    EXPECT_TRUE(c.modifiedFlag());
}

TEST(CopyTest, ProjectCopiesAndTheDreamName) {
    GPhotogrammetryProject a;
    EXPECT_EQ(a.transformation.objectName(), "dream");
    a.transformation.at(0, 0) = 9;
    a.cameras.emplace_back();
    a.cameras[0].stations.emplace_back();
    // A point inside a station inside a camera shows that the assignment reaches the innermost
    // vector.
    a.cameras[0].stations[0].imagePoints.emplace_back("P", 1, 1);
    a.cameras.setModifiedFlag(true);
    const GPhotogrammetryProject copied(a);
    EXPECT_EQ(copied.transformation.objectName(), "dream");
    GPhotogrammetryProject assigned;
    // With the default name on both sides, the check below could not tell a kept name from a
    // copied one.
    assigned.transformation.setObjectName("other");
    assigned = a;
    EXPECT_EQ(assigned.transformation.objectName(), "other");
    EXPECT_EQ(assigned.transformation.at(0, 0), 9);
    EXPECT_TRUE(assigned.cameras.modifiedFlag());
    ASSERT_EQ(assigned.cameras.size(), 1u);
    EXPECT_EQ(assigned.cameras[0].stations[0].imagePoints[0].label, "P");
}

TEST(CopyTest, SelfAssignmentKeepsTheValue) {
    GStationParameters s;
    s.imagePoints.emplace_back("P", 1, 1);
    s.matrix.at(1, 1) = 2;
    auto& alias = s;
    // The reference names the same object, so without the guard in operator= the source would be
    // changed while it is read.
    s = alias;
    ASSERT_EQ(s.imagePoints.size(), 1u);
    EXPECT_EQ(s.matrix.at(1, 1), 2);
    GPhotogrammetryProject p;
    p.objectPoints.emplace_back(1, 2, 3);
    auto& project = p;
    p = project;
    EXPECT_EQ(p.objectPoints.size(), 1u);
    // Here the vector is assigned to itself directly, without the project's own guard in front.
    p.objectPoints = project.objectPoints;
    EXPECT_EQ(p.objectPoints.size(), 1u);
}

TEST(CopyTest, NestedIsModifiedAndClassNames) {
    ZSerializableVectorT<ZSerializableVectorT<GObjectPoint>> clouds;
    EXPECT_EQ(clouds.getClassName(), "ZSerializableVector<ZSerializableVector<GObjectPoint>>");
    EXPECT_FALSE(clouds.isModified());
    clouds.emplace_back();
    // The outer vector's own flag is never set at this point; it reports true because of its
    // element.
    clouds[0].setModifiedFlag(true);
    EXPECT_TRUE(clouds.isModified());
    // Cleared so that the point's flag, set below, is the only one left.
    clouds[0].setModifiedFlag(false);
    clouds[0].emplace_back();
    clouds[0][0].setModifiedFlag(true);
    EXPECT_FALSE(clouds.isModified()); // records report false whatever their flag
    clouds.setModifiedFlag(true);
    EXPECT_TRUE(clouds.isModified());
}

} // namespace
