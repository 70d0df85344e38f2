/*
 * Checks how a source is cut into lines and what the reader reports about itself on the way.
 * ReadLine is called until it returns false, which means either the end of the source or a
 * failure; Failed and Error tell the two apart. Position and LineNumber describe the lines handed
 * out so far. Long lines, a line limit and a source that throws in the middle of reading are
 * covered too.
 */
#include "ptx/PtxLineReader.h"

#include "platform/mfc/CException.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tvx::test {
namespace {

using namespace std::string_view_literals;

// Copies the text into the file, so the argument may be a temporary, as in the test with long
// lines.
CMemFile Source(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
    return CMemFile(std::vector<std::byte>(bytes, bytes + text.size()));
}

std::vector<std::string> AllLines(PtxLineReader& reader) {
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.ReadLine(line)) {
        // Copied into a string, so the result does not depend on how long the reader's view stays
        // valid.
        lines.emplace_back(line);
    }
    return lines;
}

TEST(PtxLineReader, SplitsLines) {
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"one empty line", "\n", {""}},
        {"last line without newline", "1 2 3\n4 5", {"1 2 3", "4 5"}},
        {"blank lines kept", "a\n\nb\n\n", {"a", "", "b", ""}},
        {"carriage returns stay", "a\r\nb\r\n", {"a\r", "b\r"}},
        {"NUL inside a line", "a\0b\nc"sv, {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile source = Source(c.text);
        PtxLineReader reader(source);
        EXPECT_EQ(AllLines(reader), c.lines);
        EXPECT_FALSE(reader.Failed());
        // The position includes the newlines that the lines themselves lack: "a\n\nb\n\n" ends at
        // 6 after four lines.
        EXPECT_EQ(reader.Position(), static_cast<std::int64_t>(c.text.size()));
        EXPECT_EQ(reader.LineNumber(), static_cast<std::int64_t>(c.lines.size()));
    }
}

TEST(PtxLineReader, CountsPositionAndLines) {
    CMemFile source = Source("10\n200\r\n3");
    PtxLineReader reader(source);
    EXPECT_EQ(reader.Length(), 9);
    std::string_view line;
    // "10\n" ends at 3, "200\r\n" adds 5 and makes 8, and the last line adds 1 for its only
    // character.
    const std::int64_t positions[] = {3, 8, 9};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.ReadLine(line));
        EXPECT_EQ(reader.Position(), positions[i]);
        EXPECT_EQ(reader.LineNumber(), i + 1);
    }
    // Asked twice, because the end has to be reported again on later calls.
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.ReadLine(line));
}

TEST(PtxLineReader, LinesLongerThanTheBuffer) {
    const std::string longLine(3'000'000, '7'); // three times the read size
    CMemFile source = Source("1\n" + longLine + "\n2\n" + longLine);
    PtxLineReader reader(source);
    EXPECT_EQ(AllLines(reader), (std::vector<std::string>{"1", longLine, "2", longLine}));
    EXPECT_FALSE(reader.Failed());
}

TEST(PtxLineReader, LineLimit) {
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<std::string> lines;
        std::string error;
    };
    // The limit of 8 does not count the newline: "12345678\n" passes. In the second case the short
    // line "2" after the long one is not returned either.
    const Case cases[] = {
        {"at the limit", "12345678\nabcdefgh", {"12345678", "abcdefgh"}, ""},
        {"over the limit", "1\n123456789\n2\n", {"1"}, "line 2: longer than 8 bytes"},
        {"over the limit at the end", "1\n123456789", {"1"}, "line 2: longer than 8 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile source = Source(c.text);
        PtxLineReader reader(source, 8);
        EXPECT_EQ(AllLines(reader), c.lines);
        EXPECT_EQ(reader.Error(), c.error);
        std::string_view line;
        EXPECT_FALSE(reader.ReadLine(line)); // failure sticks
    }
}

// A source whose second read fails.
class FailingSource : public CMemFile {
public:
    using CMemFile::CMemFile;
    UINT Read(void* buffer, UINT count) override {
        // The count starts at 0, so the first call delivers data, the second throws, and later
        // ones would work again.
        if (m_reads++ == 1) {
            throw CFileException(CFileException::hardIO, EIO, "scan.ptx");
        }
        return CMemFile::Read(buffer, count);
    }

private:
    int m_reads = 0;
};

TEST(PtxLineReader, ReadErrorIsAFailure) {
    // The second line is longer than one read, so it is still incomplete when the second read
    // throws, and it must not be returned in part.
    const std::string text = "1 2 3\n" + std::string(2'000'000, '4');
    FailingSource source(
        std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
                               reinterpret_cast<const std::byte*>(text.data()) + text.size()));
    PtxLineReader reader(source);
    EXPECT_EQ(AllLines(reader), std::vector<std::string>{"1 2 3"});
    EXPECT_TRUE(reader.Failed());
    // rfind from position 0 tests for a prefix only; the rest of the message comes from the
    // exception and is left open.
    EXPECT_EQ(reader.Error().rfind("read error after line 1: ", 0), 0u) << reader.Error();
}

} // namespace
} // namespace tvx::test
