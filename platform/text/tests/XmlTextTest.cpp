/*
 * Checks that tvx::XmlEscaped writes markup characters as entities, keeps non-ASCII bytes
 * unchanged, and turns line ends and tabs into references only on request.
 */
#include "platform/text/XmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlTextTest, MarkupCharactersAsEntitiesLineEndsAsAsked) {
    EXPECT_EQ(tvx::XmlEscaped("a<b & \"c\">d"), "a&lt;b &amp; &quot;c&quot;&gt;d");
    EXPECT_EQ(tvx::XmlEscaped("x\r\n\ty'"), "x\r\n\ty'");
    EXPECT_EQ(tvx::XmlEscaped("x\r\n\ty", tvx::XmlLineEnds::asReferences), "x&#13;&#10;&#9;y");
    EXPECT_EQ(tvx::XmlEscaped("\xE9t\xC3\xA9"), "\xE9t\xC3\xA9");
}

} // namespace
