/*
 * Checks CFile against files in a scratch folder: exclusive opening, replacing a held handle,
 * reads that succeed only in full, writing, appending and closing. Since an open file shuts out a
 * second opener, a second CFile serves as a probe for whether the first still holds its handle. A
 * CFile can be opened again and again, as each Open first gives up what it held. Failures are told
 * by a FALSE result, with the reason in GetLastError().
 */
#include "geometry/system/kernel/CFile.h"

#include "geometry/system/tests/ScratchFolder.h"
#include "platform/win32/LastError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace System::Kernel {
namespace {

TEST(CFileTest, ASecondOpenerOfAnOpenFileGetsTheSharingViolation) {
    ScratchFolder folder;
    folder.write("a.dxf", "0\nEOF\n");
    const std::u16string path = folder.widePath("a.dxf");
    CFile first, second;
    // Held open through the loop, so each try below meets the same conflict.
    ASSERT_TRUE(first.Open(path.c_str(), GENERIC_READ, OPEN_EXISTING));
    struct Case {
        const char* name;
        DWORD access;
        DWORD disposition;
    };
    const Case cases[] = {
        {"reading", GENERIC_READ, OPEN_EXISTING},
        {"replacing", GENERIC_WRITE, CREATE_ALWAYS},
        {"appending", GENERIC_WRITE, OPEN_ALWAYS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The disposition makes no difference: even CREATE_ALWAYS is stopped before it can empty
        // the file.
        EXPECT_FALSE(second.Open(path.c_str(), c.access, c.disposition));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(second.IsValid());
    }
    EXPECT_TRUE(first.Close());
    // The failed tries have left the second object usable, and closing the first was enough to
    // free the file.
    EXPECT_TRUE(second.Open(path.c_str(), GENERIC_READ, OPEN_EXISTING));
}

TEST(CFileTest, OpeningAgainClosesTheFileHeldFirst) {
    ScratchFolder folder;
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    // The second object is the probe: it can open a file only once the first has let go of it.
    CFile file, other;
    ASSERT_TRUE(file.Open(folder.widePath("a.txt").c_str(), GENERIC_READ, OPEN_EXISTING));
    ASSERT_TRUE(file.Open(folder.widePath("b.txt").c_str(), GENERIC_READ, OPEN_EXISTING));
    EXPECT_TRUE(other.Open(folder.widePath("a.txt").c_str(), GENERIC_READ, OPEN_EXISTING));
    // A failed open leaves the file closed as well.
    EXPECT_FALSE(file.Open(folder.widePath("missing.txt").c_str(), GENERIC_READ, OPEN_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(file.GetHandle(), INVALID_HANDLE_VALUE);
    // Succeeds because the failed open of missing.txt had already closed b.txt.
    EXPECT_TRUE(other.Open(folder.widePath("b.txt").c_str(), GENERIC_READ, OPEN_EXISTING));
}

TEST(CFileTest, ReadsAreAllOrNothing) {
    ScratchFolder folder;
    folder.write("data.bin", "0123456789ABCD"); // 14 bytes
    CFile file;
    ASSERT_TRUE(file.Open(folder.widePath("data.bin").c_str(), GENERIC_READ, OPEN_EXISTING));
    // Starts at a value no file can have, so a GetSize that writes nothing would show.
    LONGLONG size = -1;
    ASSERT_TRUE(file.GetSize(size));
    EXPECT_EQ(size, 14);
    char buffer[11] = {};
    EXPECT_TRUE(file.Read(buffer, 10));
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    // Four bytes before the end of 14 is offset 10, where "ABCD" begins.
    ASSERT_TRUE(file.Seek(-4, FILE_END));
    // The dots show which bytes a read has touched.
    std::fill(std::begin(buffer), std::end(buffer), '.');
    // Ten bytes asked 4 bytes before the end: the 4 arrive, the read still fails.
    EXPECT_FALSE(file.Read(buffer, 10));
    EXPECT_EQ(std::string(buffer, 10), "ABCD......");
    EXPECT_FALSE(file.Read(buffer, 1)); // at the end
    // Zero bytes are always available, so this succeeds even at the end, where one byte fails.
    EXPECT_TRUE(file.Read(buffer, 0));
    // Offset 2 plus 3 is 5, so the next two bytes are "56".
    ASSERT_TRUE(file.Seek(2, FILE_BEGIN));
    ASSERT_TRUE(file.Seek(3, FILE_CURRENT));
    EXPECT_TRUE(file.Read(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "56");
    EXPECT_FALSE(file.Write("x", 1)); // opened for reading only
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(CFileTest, CreateReplacesAndOpenAlwaysAppends) {
    ScratchFolder folder;
    folder.write("out.txt", "old contents");
    const std::u16string path = folder.widePath("out.txt");
    CFile file;
    // CREATE_ALWAYS empties the existing file. Otherwise the three new bytes would leave
    // "contents" standing behind them.
    ASSERT_TRUE(file.Open(path.c_str(), GENERIC_WRITE, CREATE_ALWAYS));
    EXPECT_TRUE(file.Write("new", 3));
    // Closed before the contents are read back, as the open handle shuts out other openers.
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(folder.read("out.txt"), "new");

    // Appending as the trajectory file does: open or create, go to the end, write.
    const std::u16string log = folder.widePath("log.txt");
    // The first pass creates the file and the second finds it there, so both sides of OPEN_ALWAYS
    // are used.
    for (const char* line : {"first\n", "second\n"}) {
        ASSERT_TRUE(file.Open(log.c_str(), GENERIC_WRITE, OPEN_ALWAYS));
        // Opening puts the position at 0. Without this step the 7 bytes of "second\n" would
        // overwrite the 6 of "first\n".
        ASSERT_TRUE(file.Seek(0, FILE_END));
        // The length leaves out the terminator, which must not end up in the file.
        EXPECT_TRUE(file.Write(line, static_cast<DWORD>(std::char_traits<char>::length(line))));
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(folder.read("log.txt"), "first\nsecond\n");
}

// Sets the handle as another part of the library might have left it.
class RawFile : public CFile {
public:
    // Overwrites the handle without closing the one held, so call it only on a closed file.
    void setHandle(HANDLE handle) { m_handle = handle; }
};

TEST(CFileTest, CloseSucceedsWithoutAValidHandle) {
    ScratchFolder folder;
    RawFile file;
    EXPECT_EQ(file.GetHandle(), INVALID_HANDLE_VALUE); // a new file is closed
    EXPECT_TRUE(file.Close());
    ASSERT_TRUE(file.Open(folder.widePath("x.txt").c_str(), GENERIC_WRITE, CREATE_ALWAYS));
    // Closing resets the handle to INVALID_HANDLE_VALUE, which makes the second Close below a
    // harmless success.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.GetHandle(), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(file.Close());
    // Handle 0 counts as not open: CloseHandle(0) would fail, Close does not call it.
    file.setHandle(nullptr);
    EXPECT_FALSE(file.IsValid());
    EXPECT_TRUE(file.Close());
    // With nothing to close, Close leaves the handle as it was: still null, not
    // INVALID_HANDLE_VALUE.
    EXPECT_EQ(file.GetHandle(), nullptr);
}

} // namespace
} // namespace System::Kernel
