// The `steer` step's words and the lines it makes for a beam-steering dialog.
#include "tools/hulva-run/Steering.h"
#include "sim/laserguide/Scene.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using HulvaRun::SteerPlan;

// Checks which word lists make a plan and which are refused. Order is free and `auto` may be left
// out, but a repeated word, another word beside `cancel`, a different case or a number with
// trailing characters is refused. accept=0 is valid, meaning no point at all, while miss=0 is not,
// since points count from 1.
TEST(HulvaSteer, Words) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        bool cancel;
        std::optional<std::size_t> accept;
        std::optional<std::size_t> miss;
    };
    const Case cases[] = {
        {{"auto"}, true, false, {}, {}},
        {{"cancel"}, true, true, {}, {}},
        {{"accept=2"}, true, false, 2, {}},
        {{"auto", "miss=3", "accept=0"}, true, false, 0, 3},
        {{}, false, false, {}, {}},
        {{"miss=0"}, false, false, {}, {}},
        {{"accept="}, false, false, {}, {}},
        {{"accept=2x"}, false, false, {}, {}},
        {{"accept=1", "accept=2"}, false, false, {}, {}},
        {{"auto", "auto"}, false, false, {}, {}},
        {{"cancel", "auto"}, false, false, {}, {}},
        {{"Auto"}, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<SteerPlan> plan = HulvaRun::ParseSteer(c.words, error);
        ASSERT_EQ(plan.has_value(), c.ok) << ::testing::PrintToString(c.words);
        // For a refused list the row's other columns are unused; what counts is that the usage
        // text was put in error.
        if (!plan) {
            EXPECT_EQ(error, "steer auto|accept=N|miss=I (one or more) | steer cancel");
            continue;
        }
        EXPECT_EQ(plan->cancel, c.cancel);
        EXPECT_EQ(plan->accept, c.accept);
        EXPECT_EQ(plan->miss, c.miss);
    }
}

TEST(HulvaSteer, LinesDragFromTheCentreToEachBeamAndScan) {
    // 600 x 300 pixels: 10 and 5 pixels per degree; the centre as the dialog computed it.
    const HulvaRun::SteerArea area{600, 300, 301, 151};
    // The first beam lands at 301 + 3.04 * 10 = 331.4 and 151 - 2.96 * 5 = 136.2, so pixel (331,
    // 136). The second would be at (-99, 351) and is held to (0, 299). The miss at 25 degrees is
    // at 301 + 250 = 551 and 151 + 125 = 276.
    const std::vector<tvx::sim::laserguide::Beam> beams{{3.04, -2.96}, {-40.0, 40.0}};
    const std::vector<std::string> lines = HulvaRun::SteerLines(SteerPlan{false, {}, 2}, area, beams);
    const std::vector<std::string> expected{
        "wait 500",
        "mouse 1034 ldown 301 151",
        "mouse 1034 move 331 136",
        "mouse 1034 lup 331 136",
        "mouse 1034 rdown 331 136",
        "mouse 1034 rup 331 136",
        // point 2 missed once at beam (25, 25) first
        "mouse 1034 ldown 301 151",
        "mouse 1034 move 551 276",
        "mouse 1034 lup 551 276",
        "mouse 1034 rdown 551 276",
        "mouse 1034 rup 551 276",
        // a beam outside the area is clicked at its edge
        "mouse 1034 ldown 301 151",
        "mouse 1034 move 0 299",
        "mouse 1034 lup 0 299",
        "mouse 1034 rdown 0 299",
        "mouse 1034 rup 0 299",
    };
    EXPECT_EQ(lines, expected);

    const std::vector<std::string> accepted = HulvaRun::SteerLines(SteerPlan{false, 1, {}}, area, beams);
    // One wait, five mouse lines for the single accepted point and the Enter line make seven; the
    // second beam is not visited.
    ASSERT_EQ(accepted.size(), 7u);
    EXPECT_EQ(accepted.back(), "key return");
    EXPECT_EQ(HulvaRun::SteerLines(SteerPlan{false, 0, {}}, area, beams),
              (std::vector<std::string>{"wait 500", "key return"}));
    // Cancelling needs no beams and does not wait for the first tick.
    EXPECT_EQ(HulvaRun::SteerLines(SteerPlan{true, {}, {}}, area, beams), std::vector<std::string>{"close"});
    // A beam that is no number stays at the centre.
    const std::vector<std::string> odd = HulvaRun::SteerLines(
        SteerPlan{}, area,
        {{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}});
    // The wait and five mouse lines, with no Enter line because accept is not set.
    ASSERT_EQ(odd.size(), 6u);
    EXPECT_EQ(odd[2], "mouse 1034 move 301 151");
}

} // namespace
