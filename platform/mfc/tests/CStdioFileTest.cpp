/*
 * Checks line-wise reading and writing against real files in the temporary directory. Text mode
 * turns each \n into \r\n on disk, ReadString returns lines without their ends, and seeking must
 * agree with the lines already handed out, not with what was read ahead. The file names are fixed,
 * so two runs at the same time would share them.
 */
#include "platform/mfc/CStdioFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string scratchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST(CStdioFileTest, WritesTextLinesAndReadsThemBack) {
    const std::string path = scratchFile("tvx-stdio-test.txt");
    {
        // The inner block closes the file through its destructor, before the stream below looks at
        // the bytes.
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CStdioFile::typeText));
        file.WriteString("first\nsecond\n");
        file.WriteString("last without end");
    }
    // Binary mode keeps the stream from turning \r\n back into \n, which would hide what was
    // written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "first\r\nsecond\r\nlast without end");

    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line)) {
        lines.push_back(line.str());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "last without end"}));
    file.Close();
    std::filesystem::remove(path);
}

TEST(CStdioFileTest, EmptyLinesCountAndSeekingDropsWhatWasBuffered) {
    const std::string path = scratchFile("tvx-stdio-lines.txt");
    // The temporary stream is flushed and closed at the end of this statement, so the next open
    // sees the whole file.
    std::ofstream(path, std::ios::binary) << "a\n\nb\n";
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "a");
    EXPECT_EQ(file.Seek(0, CFile::current), 2u); // the position of the next unread byte
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "b");
    // The final \n ends the line "b" and does not begin another, empty one.
    EXPECT_FALSE(file.ReadString(line));
    file.Seek(0, CFile::begin);
    char first = 0;
    EXPECT_EQ(file.Read(&first, 1), 1u);
    EXPECT_EQ(first, 'a');
    file.Close();
    std::filesystem::remove(path);
}

} // namespace
