/*
 * Checks the point filters of PlyFilters, which thin a ply in place by count, distance or turning
 * angle and report an Outcome. A table of small plies pins down which points stay: Named gives
 * each point its original index as its name, a Filter runs on the array, and NamesOf reads back
 * what is left. Two further tests cover the refusal of too small a count and a caller's own way of
 * closing a ply. The last test compares the filters with the erasing walks in PlyFilters::literal
 * on random plies, held in two kinds of container.
 */
#include "platform/rudave/PlyFilters.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/rudave/testing/LiteralPlyWalks.h"
#include "platform/rudave/testing/RandomPly.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using PlyFilters::Outcome;

std::vector<Vector> AlongX(std::vector<double> xs) {
    std::vector<Vector> ply;
    for (const double x : xs) {
        ply.emplace_back(x, 0.0, 0.0);
    }
    return ply;
}

std::vector<Vector> OpenOf(int count) {
    std::vector<Vector> ply;
    for (int i = 0; i < count; ++i) {
        ply.emplace_back(i, (i * 7) % 3, 0.0); // no two equal, first and last apart
    }
    return ply;
}

// count - 1 points on a circle, then the first again.
std::vector<Vector> ClosedOf(int count) {
    // count must be at least 2, since front() of an empty ply is undefined. ClosedOf(9) gives
    // points 0 to 7 and then point 0 again, nine entries in all.
    std::vector<Vector> ply = OpenOf(count - 1);
    ply.push_back(ply.front());
    return ply;
}

// Points named by their index, in the host's owning array.
TVXObArray<ProjectorPointAndNormal> Named(const std::vector<Vector>& positions) {
    TVXObArray<ProjectorPointAndNormal> points;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Ownership passes to the array at Add. The name travels with its point through the
        // filtering, which is how NamesOf can tell a kept point from a neighbour at the same
        // position.
        auto* point = new ProjectorPointAndNormal;
        point->position = positions[i];
        point->name.Format("%d", static_cast<int>(i));
        points.Add(point);
    }
    return points;
}

std::vector<std::string> NamesOf(const TVXObArray<ProjectorPointAndNormal>& points) {
    std::vector<std::string> names;
    for (const ProjectorPointAndNormal* point : points) {
        names.emplace_back(point->name.GetString());
    }
    return names;
}

using Filter = std::function<Outcome(TVXObArray<ProjectorPointAndNormal>&)>;

struct Case {
    const char* name;
    std::vector<Vector> ply;
    Filter filter;
    Outcome outcome;
    std::vector<std::string> kept; // the names (original indexes) left, in order
};

// The generic lambda lets the Filter signature pick the container, and n is captured by value
// because the lambda outlives this call. The two makers below work the same way.
Filter NumPoints(unsigned n) {
    return [n](auto& points) { return PlyFilters::NumPoints(points, n); };
}
Filter MinDistance(double d) {
    return [d](auto& points) { return PlyFilters::MinDistance(points, d); };
}
Filter MinAngle(double a) {
    return [a](auto& points) { return PlyFilters::MinAngle(points, a); };
}

TEST(PlyFilters, KeepThePointsOfTheTable) {
    // The first and last positions are equal, so this ply is closed. With a limit of 12 degrees
    // the table still expects corner 3 to go, although the path turns by 90 degrees there.
    const std::vector<Vector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    // Going straight from point to point, the path turns by about 5.7 degrees at point 1 and 11.4
    // at point 2, both under the limit of 12, but sharply at point 3. So 0, 3 and 4 stay.
    const std::vector<Vector> bend = {{0, 0, 0}, {1, 0, 0}, {2, 0.1, 0}, {3, 0, 0}, {3, 1, 0}};
    // Some rows fix edge behaviour. A closed ply thinned by count gets a copy of its first kept
    // point at the end, so 4 of a closed 9 leaves five entries, the last named "1" again. A gap
    // equal to the distance is enough: x = 1 stays after x = 0. When all points are too close, the
    // last one wins over the first. Each untouched row lists its whole ply.
    const Case cases[] = {
        {"3 of an open 10", OpenOf(10), NumPoints(3), Outcome::filtered, {"0", "5", "9"}},
        {"4 of an open 10", OpenOf(10), NumPoints(4), Outcome::filtered, {"0", "3", "6", "9"}},
        {"4 of a closed 9", ClosedOf(9), NumPoints(4), Outcome::filtered, {"1", "3", "5", "7", "1"}},
        {"step 1 leaves the ply",
         OpenOf(10),
         NumPoints(9),
         Outcome::untouched,
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"more wanted than held", OpenOf(4), NumPoints(100), Outcome::untouched, {"0", "1", "2", "3"}},
        {"distance 1",
         AlongX({0, 0.5, 1, 3, 3.5, 4}),
         MinDistance(1),
         Outcome::filtered,
         {"0", "2", "3", "5"}},
        {"all close keep the last", AlongX({0, 0.1, 0.2, 0.3}), MinDistance(1), Outcome::filtered, {"3"}},
        {"angle 12", bend, MinAngle(12), Outcome::filtered, {"0", "3", "4"}},
        {"closed square loses its corner before closing",
         square,
         MinAngle(12),
         Outcome::filtered,
         {"0", "1", "2", "4"}},
        {"zero-length segment keeps its middle point",
         AlongX({0, 1, 1, 2}),
         MinAngle(12),
         Outcome::filtered,
         {"0", "1", "2", "3"}},
        {"reversal loses its middle point", AlongX({0, 2, 1}), MinAngle(12), Outcome::filtered, {"0", "2"}},
        {"no points", {}, MinAngle(12), Outcome::untouched, {}},
        {"one point", AlongX({0}), MinDistance(5), Outcome::untouched, {"0"}},
        {"two points", AlongX({0, 0.1}), NumPoints(2), Outcome::untouched, {"0", "1"}},
        {"two points by angle", AlongX({0, 0}), MinAngle(12), Outcome::untouched, {"0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVXObArray<ProjectorPointAndNormal> points = Named(c.ply);
        EXPECT_EQ(c.filter(points), c.outcome);
        EXPECT_EQ(NamesOf(points), c.kept);
    }
}

TEST(PlyFilters, FewerThanTwoWantedShowTheBoxAndChangeNothing) {
    // The sink is one shared instance, so boxes recorded by earlier tests would otherwise be
    // counted below.
    tvx::MessageSink::Instance().ClearRecords();
    std::vector<Vector> ply = OpenOf(10);
    EXPECT_EQ(PlyFilters::NumPoints(ply, 1), Outcome::refused);
    EXPECT_EQ(ply, OpenOf(10));
    std::vector<Vector> empty;
    EXPECT_EQ(PlyFilters::NumPoints(empty, 0), Outcome::refused); // refused before the size counts
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "You must reqest at least 2 points.");
    EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONERROR); // the icon bits
}

TEST(PlyFilters, ClosingCopyIsTheCallersChoice) {
    TVXObArray<ProjectorPointAndNormal> points = Named(ClosedOf(9));
    // This replaces the default closing step, which keeps the copied name. countBefore is the size
    // before the copy is added: four kept points give "P 4", at the position of the first.
    const auto renumber = [](TVXObArray<ProjectorPointAndNormal>& seq, const ProjectorPointAndNormal& first,
                             std::size_t countBefore) {
        seq.AddCopy(first);
        seq[seq.GetSize() - 1]->name.Format("P %d", static_cast<int>(countBefore));
    };
    EXPECT_EQ(PlyFilters::NumPoints(points, 4, renumber), Outcome::filtered);
    EXPECT_EQ(NamesOf(points), (std::vector<std::string>{"1", "3", "5", "7", "P 4"}));
    EXPECT_EQ(points[4]->position, points[0]->position);
}

// On seeded random plies of every kind, the one-pass walks keep exactly the points of the walk that
// erases as it goes, over a std::vector of Vectors and over the host's owning array.
TEST(PlyFilters, KeepWhatTheErasingWalkKeeps) {
    // The fixed seed makes each run draw the same sequence, and SCOPED_TRACE names the round that
    // failed.
    std::mt19937 random(31);
    std::uniform_int_distribution<int> length(0, 80);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
        // Odd seeds ask for closed plies while seed % 3 picks the filter, so any six rounds in a
        // row pair each filter with both an open and a closed ply.
        const bool closed = seed % 2 == 1;
        const std::vector<Vector> ply = PlyFilters::testing::RandomPly(seed, length(random), closed);
        const double angleDeg = unit(random) * 60.0;
        const double distance = unit(random) * 3.0;
        // The range is 2 to 31. It starts at 2 because a smaller count is refused, which the
        // equality checks are not about.
        const unsigned wanted = 2 + static_cast<unsigned>(unit(random) * 30);
        SCOPED_TRACE(seed);

        std::vector<Vector> expected = ply;
        std::vector<Vector> actual = ply;
        TVXObArray<ProjectorPointAndNormal> named = Named(ply);
        const auto positionsOf = [](const TVXObArray<ProjectorPointAndNormal>& points) {
            std::vector<Vector> out;
            for (const ProjectorPointAndNormal* point : points) {
                out.push_back(point->position);
            }
            return out;
        };
        switch (seed % 3) {
        case 0:
            PlyFilters::literal::MinAngle(expected, angleDeg);
            PlyFilters::MinAngle(actual, angleDeg);
            PlyFilters::MinAngle(named, angleDeg);
            break;
        case 1:
            PlyFilters::literal::MinDistance(expected, distance);
            PlyFilters::MinDistance(actual, distance);
            PlyFilters::MinDistance(named, distance);
            break;
        default:
            PlyFilters::literal::NumPoints(expected, wanted);
            PlyFilters::NumPoints(actual, wanted);
            PlyFilters::NumPoints(named, wanted);
            break;
        }
        // A size mismatch must end the test here, as the loop indexes both vectors up to
        // expected.size().
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(actual[i].x, expected[i].x) << i; // the very points, not nearly equal ones
            ASSERT_EQ(actual[i].y, expected[i].y) << i;
        }
        const std::vector<Vector> namedPositions = positionsOf(named);
        ASSERT_EQ(namedPositions.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(namedPositions[i].x, expected[i].x) << i;
            ASSERT_EQ(namedPositions[i].y, expected[i].y) << i;
        }
    }
}

} // namespace
