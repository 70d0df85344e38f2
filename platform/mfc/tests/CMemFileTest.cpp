/*
 * Checks that a memory file keeps one position for writing and reading, so written bytes are read
 * after a rewind.
 */
#include "platform/mfc/CFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CMemFileTest, RewindsLikeAFile) {
    CMemFile file(1024);
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetPosition(), 6u);
    file.SeekToBegin();
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer), "abc");
    EXPECT_EQ(file.SeekToEnd(), 6u);
}

} // namespace
