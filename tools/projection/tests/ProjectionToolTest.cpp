/*
 * Drives the whole tool through Run with string streams in place of the console and checks exit
 * codes and exact output lines. RunTool splits the records into lines, and the tests compare
 * single lines or count those with a given prefix. The expected numbers hang together across
 * tests, since the stroke counts of single characters add up to the primitive counts of texts. Two
 * tests also read a drawing from the source tree, and one writes a picture to the temporary
 * folder.
 */
#include "tools/projection/ProjectionTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ProjectionTool {
namespace {

struct Result {
    int code;
    std::vector<std::string> lines;
    std::string err;
};

Result RunTool(std::vector<const char*> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // The parts of a braced list are evaluated from left to right, so err.str() is read after Run
    // has filled the stream.
    Result result{Run(arguments, out, err), {}, err.str()};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        result.lines.push_back(line);
    }
    return result;
}

std::string Fixture() {
    return TVX_SOURCE_ROOT "/projector/projection/tests/drawing.dxf";
}

int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.starts_with(prefix); }));
}

TEST(ProjectionTool, TextRecords) {
    const Result r = RunTool({"--text", "AB", "--height", "10"});
    EXPECT_EQ(r.code, 0);
    // One input record, 13 primitives and the closing count. "A" has 5 strokes and "B" has 8,
    // which makes the 13.
    ASSERT_EQ(r.lines.size(), 15u);
    EXPECT_EQ(r.lines[0], R"({"record": "input", "op": "text", "result": 1, "added": 13, "width": 16})");
    // The colour is printed in decimal: 251723520 is 0x0F00FF00, the starting colour, as no
    // --colour is given.
    EXPECT_EQ(r.lines[1], R"({"record": "primitive", "index": 0, "kind": "line", "colour": 251723520, )"
                          R"("start": [2.5, 0, 0], "end": [-2.5, 0, 0]})");
    EXPECT_EQ(CountStarting(r.lines, R"({"record": "primitive")"), 13);
    EXPECT_EQ(r.lines[14], R"({"record": "projection", "count": 13})");
}

TEST(ProjectionTool, EllipseRecord) {
    const Result r = RunTool({"--colour", "0x0fff0000", "--circle", "0,0,0,5"});
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.lines.size(), 3u);
    // A full circle is recorded as an ellipse with equal radii and a sweep of 0, so start and end
    // are the same point, one radius along x from the centre.
    EXPECT_EQ(r.lines[1], R"({"record": "primitive", "index": 0, "kind": "ellipse", "colour": 268369920, )"
                          R"("centre": [0, 0, 0], "radius_a": 5, "radius_b": 5, "start_angle": 0, )"
                          R"("sweep_angle": 0, "rotation": [[1, 0, 0], [0, 1, 0], [0, 0, 1]], )"
                          R"("start": [5, 0, 0], "end": [5, 0, 0]})");
}

TEST(ProjectionTool, GlyphTable) {
    const Result r = RunTool({"--glyphs"});
    EXPECT_EQ(r.code, 0);
    // Codes 0x2B to 0x7A inclusive are 122 - 43 + 1 = 80 records, printed even for characters
    // without strokes.
    EXPECT_EQ(CountStarting(r.lines, R"({"record": "glyph")"), 80);
    const int withStrokes =
        static_cast<int>(std::count_if(r.lines.begin(), r.lines.end(), [](const std::string& l) {
            return l.starts_with(R"({"record": "glyph")") && !l.ends_with(R"("strokes": 0})");
        }));
    // The other 13 codes have no strokes, "@" among them, and the exit code is still 0.
    EXPECT_EQ(withStrokes, 67);
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(),
                        R"({"record": "glyph", "code": 66, "char": "B", "strokes": 8})"),
              r.lines.end());
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(),
                        R"({"record": "glyph", "code": 64, "char": "@", "strokes": 0})"),
              r.lines.end());
}

TEST(ProjectionTool, FileWithLayer) {
    const std::string path = Fixture();
    const Result r = RunTool({"--layer", "0", path.c_str()});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.lines.empty());
    // The layer limits what is converted, not what is loaded: "entities" counts the 4 read from
    // the file, "added" the 15 primitives made from layer 0.
    EXPECT_EQ(r.lines[0], R"({"record": "input", "op": "file", "result": 1, "added": 15, "reader": "DXF", )"
                          R"("entities": 4, "last_error": 0})");
    EXPECT_EQ(r.lines.back(), R"({"record": "projection", "count": 15})");
}

TEST(ProjectionTool, SettingsAfterTheLastInputAreTheStartingValues) {
    const std::string path = Fixture();
    struct Case {
        std::vector<const char*> arguments;
        std::string count;
    };
    // The drawing gives 16 primitives, 15 on layer 0 and 1 on "Other". A trailing --layer 0
    // therefore reaches a file with no layer set before it, but not one that follows --layer
    // Other. Likewise a trailing height of 0 leaves "A" without strokes unless --height 10 came
    // first, which gives its 5.
    const Case cases[] = {
        {{path.c_str()}, "16"},
        {{path.c_str(), "--layer", "0"}, "15"},
        {{"--layer", "Other", path.c_str(), "--layer", "0"}, "1"},
        {{"--text", "A", "--height", "0"}, "0"},
        {{"--height", "10", "--text", "A", "--height", "0"}, "5"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(c.arguments);
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), R"({"record": "projection", "count": )" + c.count + "}")
            << c.arguments.back();
    }
}

TEST(ProjectionTool, ExitCodes) {
    struct Case {
        std::vector<const char*> arguments;
        int code;
    };
    // Code 1 means the command ran but something failed, such as a line of zero length, a
    // rectangle with a zero side or a missing file; one failure is enough even after a good input.
    // Code 2 means the words were refused, such as five numbers for a line, "nan" or an unknown
    // option.
    const Case cases[] = {
        {{"--line", "0,0,0,1,0,0"}, 0},
        {{"--line", "0,0,0,0,0,0"}, 1},
        {{"--line", "0,0,0,1,0,0", "--rectangle", "0,0,0,0,1"}, 1},
        {{"no-such-file.dxf"}, 1},
        {{"--line", "0,0,0,1,0"}, 2},
        {{"--line", "0,0,0,1,0,x"}, 2},
        {{"--line", "0,0,0,1,0,nan"}, 2},
        {{"--circle", "0,0,0,1,2"}, 2},
        {{"--height", " 1"}, 2},
        {{"--colour", "255"}, 2},
        {{"--colour", "0x123456789"}, 2},
        {{"--at"}, 2},
        {{"--frobnicate", "1"}, 2},
        {{"--line", "0,0,0,1,0,0", "--svg", "/nonexistent-folder/picture.svg"}, 1},
        {{"--height", "inf"}, 2},
        {{"--line", "0,0,0,1,0,0", "--build=out.txt"}, 2},
        {{"-x.dxf"}, 2},
        {{"--", "-x.dxf"}, 1}, // a file whose name starts with "-", which no reader takes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunTool(c.arguments).code, c.code) << c.arguments.front() << ' ' << c.arguments.back();
    }
}

TEST(ProjectionTool, SvgPicture) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "projection-tool-test.svg";
    const Result r =
        RunTool({"--text", "AB", "--colour", "0x0FFFFF00", "--circle", "0,0,0,5", "--svg", path.c_str()});
    EXPECT_EQ(r.code, 0);
    std::ifstream file(path);
    const std::string svg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    EXPECT_TRUE(svg.starts_with("<svg ")) << svg.substr(0, 100);
    int polylines = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        ++polylines;
    }
    // One polyline per stroke of "AB", 5 + 8 = 13, and one for the circle.
    EXPECT_EQ(polylines, 14);
    // The text keeps the starting colour, because --colour holds only for the circle after it, so
    // two stroke colours must appear.
    EXPECT_NE(svg.find("stroke=\"#00a000\""), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#d0a000\""), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

} // namespace
} // namespace ProjectionTool
