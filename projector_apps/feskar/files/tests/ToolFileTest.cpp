/*
 * Checks the exact bytes that Tool::WriteFile produces, and what happens to the tool's name when
 * the requested path cannot be opened. Each test builds its expected text from ToolStart, which
 * carries a fixed date, so the comparison relies on the fixture's fixed time. The fallback tests
 * switch the process's working folder for the duration of the call.
 */
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/files/tests/LptTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <filesystem>
#include <string>

namespace {

using feskar::test::LptFileTest;

CalTarget* NewTarget(int number, const char* name, double x, double y, double z) {
    auto* target = new CalTarget;
    target->m_number = number;
    target->m_name = name;
    target->m_x = x;
    target->m_y = y;
    target->m_z = z;
    return target;
}

// The path goes into NAME unescaped, so test paths must hold no character that XML would escape.
std::string ToolStart(const std::string& path) {
    return "<XML>\r\n\t<TOOL DBVERSION=\"3.11.1\" MODIFIED=\"2024/05/06 07:08:09\" NAME=\"" + path +
           "\" COORDSYSTEM=\"RIGHT\" STATUS=\"\" TOOLCODE=\"\">";
}

TEST_F(LptFileTest, ToolWithTwoTargetsIsWrittenByteForByte) {
    Tool tool;
    tool.m_targets.Add(NewTarget(1, "A", 1, 2, 3));
    // Covers escaping and number format: "B&C" becomes "B&amp;C", and 1234.5678915 is rounded to
    // six decimals as 1234.567892.
    tool.m_targets.Add(NewTarget(2, "B&C", -0.5, 0, 1234.5678915));
    const std::string path = PathOf("t.xml");
    ASSERT_TRUE(tool.WriteFile(path.c_str()));
    const std::string expected =
        ToolStart(path) +
        "<TARGET LASERNUMBER=\"1\" NUMBER=\"1\" NAME=\"A\" DVAL=\"\" XVAL=\"1.000000\" YVAL=\"2.000000\" "
        "ZVAL=\"3.000000\" ANGLE1=\"\" ANGLE2=\"\" DISTANCE=\"\" SCANRATIO=\"1.0\" SEARCHRATIO=\"1.0\" "
        "N=\"\r\n\">\r\n</TARGET>"
        "<TARGET LASERNUMBER=\"1\" NUMBER=\"2\" NAME=\"B&amp;C\" DVAL=\"\" XVAL=\"-0.500000\" "
        "YVAL=\"0.000000\" "
        "ZVAL=\"1234.567892\" ANGLE1=\"\" ANGLE2=\"\" DISTANCE=\"\" SCANRATIO=\"1.0\" SEARCHRATIO=\"1.0\" "
        "N=\"\r\n\">\r\n</TARGET>"
        "</TOOL></XML>\r\n";
    EXPECT_EQ(Contents(path), expected);
    EXPECT_EQ(tool.m_name, path);
    EXPECT_EQ(tool.m_modified, feskar::test::kNowText);
    // Parses the expected text itself, so a mistake in the literal that breaks the XML fails here
    // even if the writer makes the same one.
    xmlDocPtr document = xmlReadMemory(expected.data(), static_cast<int>(expected.size()), "t.xml", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(document, nullptr);
    xmlFreeDoc(document);
}

TEST_F(LptFileTest, ToolWithoutTargetsIsOneLine) {
    Tool tool;
    const std::string path = PathOf("empty.xml");
    ASSERT_TRUE(tool.WriteFile(path.c_str()));
    EXPECT_EQ(Contents(path), ToolStart(path) + "</TOOL></XML>\r\n");
}

TEST_F(LptFileTest, ToolFallsBackToItsBaseNameInTheWorkingFolder) {
    const std::string path = PathOf("no/such/folder/fallback.xml");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    Tool tool;
    const bool written = tool.WriteFile(path.c_str());
    // Restored before the assertion, because a failing ASSERT leaves the test at once and later
    // tests would run in the wrong folder.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(written);
    EXPECT_EQ(tool.m_name, path);
    EXPECT_EQ(Contents(PathOf("fallback")), ToolStart(path) + "</TOOL></XML>\r\n");
}

TEST_F(LptFileTest, ToolThatCannotBeWrittenKeepsItsName) {
    // A folder named like the fallback file "x" blocks the second attempt too.
    std::filesystem::create_directories(m_dir / "x");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    Tool tool;
    tool.m_name = "before";
    const bool written = tool.WriteFile(PathOf("missing/x.xml").c_str());
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(written);
    EXPECT_EQ(tool.m_name, "before");
}

} // namespace
