/*
 * Checks the text helpers for target files, host exports and transforms files on strings alone,
 * without an app or a disk. Lines are formatted or classified, and the two parsers return an empty
 * optional for text they refuse. Accepted transforms are inverted and compared with Eigen as an
 * independent reference.
 */
#include "projector_apps/hulva/HulvaFiles.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using hulva::FirstLine;

// The filler line has the six fields of a real target line and must pass the same first-line
// check, or a file starting with it would be refused.
TEST(HulvaFiles, TargetLineAndFiller) {
    EXPECT_EQ(hulva::TargetLine(1, -3.5, 12.25, Vector(10, -20.5, 0.125)),
              "1 -3.500000 12.250000 10.000000 -20.500000 0.125000");
    EXPECT_STREQ(hulva::kTargetFillerLine, "0 0.0 0.0 0.0 0.0 0.0");
    EXPECT_EQ(hulva::CheckFirstLine(hulva::kTargetFillerLine), FirstLine::target);
}

// The first word is a name and may be anything up to 299 characters. With five finite numbers
// after it the line is a target line, and further words do not matter. With only three or four
// numbers it is a host export.
TEST(HulvaFiles, FirstLineCheck) {
    const struct {
        const char* name;
        std::string line;
        FirstLine expect;
    } cases[] = {
        {"target line", "1 -3.5 12.25 10 -20.5 0.125", FirstLine::target},
        {"target line with CR and more words", "7 1 2 3 4 5 extra\r", FirstLine::target},
        {"named first word", "P1 1 2 3 4 5", FirstLine::target},
        {"host export", "P1 1.0 2.0 3.0", FirstLine::hostExport},
        {"five fields", "P1 1 2 3 4", FirstLine::hostExport},
        {"empty", "", FirstLine::unreadable},
        {"words", "SIM transforms v2", FirstLine::unreadable},
        {"number glued to text", "1 2 3x 4 5 6", FirstLine::unreadable},
        {"not finite", "1 2 nan 4 5 6", FirstLine::unreadable},
        {"name of 300 characters", std::string(300, 'N') + " 1 2 3 4 5", FirstLine::unreadable},
        {"name of 299 characters", std::string(299, 'N') + " 1 2 3 4 5", FirstLine::target},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hulva::CheckFirstLine(c.line), c.expect);
    }
}

// An export line needs a name and three numbers; the trailing note and carriage return are
// ignored, and 3e2 reads as 300. A filler is a point named with the digit 0 at the origin, where
// -0.0 counts as zero. The letter O is an ordinary name.
TEST(HulvaFiles, ExportLines) {
    const std::optional<hulva::ExportPoint> point = hulva::ParseExportLine("TGT_1  1.5 -2 3e2 note\r");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->name, "TGT_1");
    EXPECT_EQ(point->position, Vector(1.5, -2, 300));
    EXPECT_FALSE(hulva::ParseExportLine("TGT_1 1.5 -2"));
    EXPECT_FALSE(hulva::ParseExportLine(""));
    EXPECT_FALSE(hulva::ParseExportLine("A b 2 3"));
    EXPECT_TRUE(hulva::IsTargetFiller(*hulva::ParseExportLine("0 0 0 0")));
    EXPECT_TRUE(hulva::IsTargetFiller(*hulva::ParseExportLine("0 0.0 -0.0 0.0 0.0 0.0")));
    EXPECT_FALSE(hulva::IsTargetFiller(*hulva::ParseExportLine("0 1 0 0")));
    EXPECT_FALSE(hulva::IsTargetFiller(*hulva::ParseExportLine("O 0 0 0")));
}

// Only the base name of the target file is kept; its folder and extension are replaced.
TEST(HulvaFiles, TransformsPathFollowsTheTargetFile) {
    EXPECT_EQ(hulva::TransformsPath("C:\\Jobs\\wing.txt"),
              "C:\\ProgramData\\AGS\\LaserGuideSDK\\TARGETS\\wing.transforms2.sdk.txt");
}

// A readable file has a heading, three rotation rows and a translation row, so four lines are too
// few. In the singular case the first and third rows are equal, so the determinant is 0 and no
// inverse exists.
TEST(HulvaFiles, TransformsRefused) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"four lines", "head\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n"},
        {"words", "head\r\n1 0 0\r\n0 one 0\r\n0 0 1\r\n0 0 0\r\n"},
        {"two numbers", "head\r\n1 0 0\r\n0 1\r\n0 0 1\r\n0 0 0\r\n"},
        {"infinite", "head\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\ninf 0 0\r\n"},
        {"not a number", "head\r\n1 0 nan\r\n0 1 0\r\n0 0 1\r\n0 0 0\r\n"},
        {"singular", "head\r\n1 0 0\r\n0 1 0\r\n1 0 0\r\n0 0 0\r\n"},
        {"zero", "head\r\n0 0 0\r\n0 0 0\r\n0 0 0\r\n0 0 0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(hulva::ParseTransforms(c.text));
    }
}

// The fixed seed repeats the same 50 poses from run to run, so a failure can be reproduced.
TEST(HulvaFiles, TransformsReadAndInvertedAgainstEigen) {
    std::mt19937 random(34);
    std::uniform_real_distribution<double> angle(-3.1, 3.1);
    std::uniform_real_distribution<double> offset(-500, 500);
    for (int n = 0; n < 50; ++n) {
        const Eigen::Matrix3d rotation = (Eigen::AngleAxisd(angle(random), Eigen::Vector3d::UnitZ()) *
                                          Eigen::AngleAxisd(angle(random), Eigen::Vector3d::UnitY()) *
                                          Eigen::AngleAxisd(angle(random), Eigen::Vector3d::UnitX()))
                                             .toRotationMatrix();
        const Eigen::Vector3d translation(offset(random), offset(random), offset(random));
        std::string text = "SIM transforms v2\r\n";
        // Each number takes at most 24 characters in this format, so three with their separators
        // and the closing "end" line fit easily.
        char line[128];
        for (int r = 0; r < 3; ++r) {
            // Seventeen significant digits bring a double back exactly, so the tolerance below
            // measures the inversion and not the rounding of the text.
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\r\n", rotation(r, 0), rotation(r, 1),
                          rotation(r, 2));
            text += line;
        }
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\r\nend\r\n", translation(0), translation(1),
                      translation(2));
        text += line;
        const std::optional<Transform> read = hulva::ParseTransforms(text);
        ASSERT_TRUE(read);
        Eigen::Matrix4d pose = Eigen::Matrix4d::Identity();
        pose.block<3, 3>(0, 0) = rotation;
        pose.block<3, 1>(0, 3) = translation;
        const Eigen::Matrix4d inverse = pose.inverse();
        // The parser returns the pose as it stands in the file; the inversion is a separate step,
        // done by the ! operator.
        const Transform inverted = !*read;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(inverted.M[r][c], inverse(r, c), 1e-12) << r << "," << c;
            }
        }
    }
}

} // namespace
