/*
 * Checks the scenario reader and the frame picture without touching the disk: scenarios are string
 * literals and the SVG goes to a string stream. The drawing tests use hand-made poses and frames,
 * so they do not depend on the reader.
 */
#include "sim/kst/KstScenario.h"
#include "sim/gateway/JsonValue.h"
#include "sim/kst/FrameSvg.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Sim::Kst::ReadKstScenario;

// Covers both halves of a scenario, the gateway part and all four added keys. The file names are
// only stored by the reader, so none of them needs to exist.
constexpr const char* kScenario = R"({
  "adapters": [{"id": 1, "name": "LAN", "gateways": [{"address": "0xC0A80064", "name": "Hall", "ports": [1]}]}],
  "kst": [{"port": 1, "address": 2, "firmware": 212, "serial": "KST00002",
           "pose": {"rotation": [1, 0, 0, 0, 1, 0, 0, 0, 1], "translation": [0, 0, -3000]},
           "targets": [[100, 200, 0], [0, 0, 0]]}],
  "log": "port.log",
  "svg": "frame.svg",
  "frames": "pictures"
})";

TEST(KstScenario, ReadsProjectorsBehindTheGatewayScenario) {
    const Sim::Kst::KstScenario scenario = ReadKstScenario(kScenario);
    ASSERT_EQ(scenario.framework.adapters.size(), 1u);
    // Must hold before devices[0] is used below, hence ASSERT rather than EXPECT.
    ASSERT_EQ(scenario.devices.size(), 1u);
    EXPECT_EQ(scenario.devices[0].address, 2);
    EXPECT_EQ(scenario.devices[0].firmware, 212u);
    EXPECT_EQ(scenario.devices[0].serial, "KST00002");
    ASSERT_TRUE(scenario.devices[0].pose.has_value());
    EXPECT_EQ(scenario.devices[0].pose->translation[2], -3000.0);
    EXPECT_EQ(scenario.devices[0].targets.size(), 2u);
    EXPECT_EQ(scenario.log, "port.log");
    EXPECT_EQ(scenario.svg, "frame.svg");
    EXPECT_EQ(scenario.frames, "pictures");
}

TEST(KstScenario, RefusesFaultsWithTheirLine) {
    struct Case {
        const char* name;
        const char* json;
    };
    // Each document has a single departure from a valid one, so the exception can be put down to
    // it. The values sit just past the limits: 128 against 127, nine characters against eight.
    const Case kCases[] = {
        {"unknown key", R"({"adapters": [], "kst": [{"port": 1, "address": 1, "colour": 2}]})"},
        {"address above 127", R"({"adapters": [], "kst": [{"port": 1, "address": 128}]})"},
        {"missing port", R"({"adapters": [], "kst": [{"address": 1}]})"},
        {"target of two numbers",
         R"({"adapters": [], "kst": [{"port": 1, "address": 1, "targets": [[1, 2]]}]})"},
        {"long serial", R"({"adapters": [], "kst": [{"port": 1, "address": 1, "serial": "123456789"}]})"},
        {"unknown top key", R"({"adapters": [], "kstx": []})"},
    };
    for (const Case& c : kCases) {
        // Puts the case's name into a failure message, as the assertion line is the same for all.
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ReadKstScenario(c.json), Sim::Gateway::JsonInputError);
    }
}

TEST(FrameSvg, SeesTargetsInFrontOnly) {
    Sim::Projector::Pose pose;
    // This shift puts the world origin 2000 ahead of the projector on its negative z axis. The
    // point at x 2000 becomes (2000, 0, -2000), and equal sides give 45 degrees.
    pose.translation = {0, 0, -2000};
    const auto ahead = Sim::Kst::SeenAt(pose, {2000, 0, 0});
    ASSERT_TRUE(ahead.has_value());
    EXPECT_NEAR(ahead->phi, 45.0, 1e-9);
    EXPECT_NEAR(ahead->theta, 0.0, 1e-9);
    // -2000 + 3000 leaves z at 1000, which is behind the projector.
    EXPECT_FALSE(Sim::Kst::SeenAt(pose, {0, 0, 3000}).has_value());
}

TEST(FrameSvg, DrawsLitAndBlankedMovesAndTargets) {
    Sim::Projector::TrajectoryFrame frame;
    // The second value of each point is its flags. Three points make two moves: the first starts
    // dark and is dashed, the second has green at both ends and is drawn in that colour.
    frame.points = {{0, 0x00, 0, 1}, {100, 0x10, 0, 1}, {200, 0x10, 100, 1}};
    std::ostringstream out;
    Sim::Kst::WriteFrameSvg(frame, {{1.0, 2.0}}, out);
    const std::string svg = out.str();
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
    EXPECT_NE(svg.find("#00a000"), std::string::npos);
    // Theta 2 appears as cy -2 because the picture's y axis points down, and whole numbers are
    // written without decimals.
    EXPECT_NE(svg.find(R"(<circle cx="1" cy="-2")"), std::string::npos);
}

} // namespace
