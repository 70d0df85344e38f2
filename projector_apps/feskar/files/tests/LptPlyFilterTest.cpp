/*
 * Checks which points the LPTPly filters keep and when filtering goes on to child plies. NewPly
 * numbers its points from 1, so after a ply has been filtered in place, Numbers shows which points
 * survived.
 */
#include "platform/win32/MessageSink.h"
#include "projector_apps/feskar/files/LPTPly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// count points numbered from 1 along a zigzag; closed repeats the first at the end.
LPTPly* NewPly(int count, bool closed = false) {
    // The caller owns the result, either through a unique_ptr or by adding it to a parent's
    // m_plies.
    auto* ply = new LPTPly;
    // NewPly(9, true) makes points 1 to 8, and the copy of point 1 brings the count to 9.
    const int walked = closed ? count - 1 : count;
    for (int i = 0; i < walked; ++i) {
        auto* point = new LPTProjPoint;
        point->m_number = i + 1;
        point->name.Format("N%d", i + 1);
        // y runs 0, 1, 2 and drops back to 0, so the line bends and neighbouring points differ in
        // distance.
        point->position = Vector(i, (i * 7) % 3, 0);
        ply->m_points.Add(point);
    }
    if (closed) {
        ply->m_points.AddCopy(*ply->m_points[0]);
    }
    return ply;
}

std::vector<int> Numbers(const LPTPly& ply) {
    std::vector<int> numbers;
    for (const LPTProjPoint* point : ply.m_points) {
        numbers.push_back(point->m_number);
    }
    return numbers;
}

TEST(LptPlyFilters, ClosedPlyIsClosedByANumberedCopy) {
    LPTPly* ply = NewPly(9, true);
    const std::unique_ptr<LPTPly> owner(ply);
    EXPECT_TRUE(ply->NumPointsFilter(4));
    // The closing point sits where point 2 does, but gets the number 4 and the name "P 4" instead
    // of those of point 2.
    EXPECT_EQ(Numbers(*ply), (std::vector<int>{2, 4, 6, 8, 4}));
    EXPECT_EQ(ply->m_points[4]->name, "P 4");
    EXPECT_EQ(ply->m_points[4]->position, ply->m_points[0]->position);
}

TEST(LptPlyFilters, ChildrenFollowAFilteredPlyOnly) {
    struct Case {
        const char* name;
        int parentPoints;
        unsigned wanted;
        bool result;
        std::vector<int> parent;
        std::vector<int> child;
    };
    const std::vector<int> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // A parent that needs no thinning still gives true, yet its child keeps all ten points. Only
    // the first case thins both, and a wish for fewer than 2 points gives false and changes
    // neither.
    const Case cases[] = {
        {"filtered parent", 10, 3, true, {1, 6, 10}, {1, 6, 10}},
        {"parent of two points", 2, 3, true, {1, 2}, ten},
        {"step of 1 in the parent", 4, 4, true, {1, 2, 3, 4}, ten},
        {"fewer than 2 wanted", 10, 1, false, ten, ten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LPTPly> parent(NewPly(c.parentPoints));
        parent->m_plies.Add(NewPly(10));
        EXPECT_EQ(parent->NumPointsFilter(c.wanted), c.result);
        EXPECT_EQ(Numbers(*parent), c.parent);
        EXPECT_EQ(Numbers(*parent->m_plies[0]), c.child);
    }
}

TEST(LptPlyFilters, AngleAndDistanceReachTheChildren) {
    const std::unique_ptr<LPTPly> parent(NewPly(10));
    parent->m_plies.Add(NewPly(10));
    EXPECT_TRUE(parent->MinDistanceFilter(3.5));
    // Point 4 at (3, 0) lies 3 from point 1 and goes; point 5 at (4, 1) lies about 4.12 away and
    // stays. The last point is kept as the end.
    EXPECT_EQ(Numbers(*parent), (std::vector<int>{1, 5, 10}));
    EXPECT_EQ(Numbers(*parent->m_plies[0]), (std::vector<int>{1, 5, 10}));
    EXPECT_TRUE(parent->MinAngleFilter(12));
    EXPECT_EQ(parent->CountPlies(), 2);
}

} // namespace
