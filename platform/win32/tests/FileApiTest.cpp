/*
 * Checks the file, mutex, critical section and error text functions against the results and error
 * codes Win32 callers rely on. The file tests work in temporary folders and read the last error
 * straight after the call in question, before another call can replace it. The mutex tests use
 * short-lived second threads, because ownership belongs to a thread, and join them before they
 * look at what the threads stored. Where a wait has a time limit, a manual clock takes the place
 * of real time.
 */
#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"
#include "testing/ScratchEnvironment.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using tvx::test::TempFolder;

std::u16string wide(const std::string& path) {
    return tvx::Utf8ToUtf16(path);
}

// Binary mode writes the bytes as given. The stream is a temporary, so the file is closed when the
// statement ends and does not get in the way of a later open.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

LONGLONG sizeOf(HANDLE file) {
    LARGE_INTEGER size;
    // A size no file can have, so a query that fails without storing anything shows up as -1.
    size.QuadPart = -1;
    GetFileSizeEx(file, &size);
    return size.QuadPart;
}

// A successful open also sets the last error: ERROR_ALREADY_EXISTS when CREATE_ALWAYS or
// OPEN_ALWAYS met a file, else ERROR_SUCCESS. Callers tell "created" from "opened" by it.
TEST(FileApiTest, CreationDispositionsOnMissingAndExistingFiles) {
    struct Case {
        const char* name;
        DWORD disposition;
        bool exists;
        bool opened;
        DWORD error;
        // The -1 of the rows that do not open is not compared.
        LONGLONG size; // after opening
    };
    const Case cases[] = {
        {"create new, missing", CREATE_NEW, false, true, ERROR_SUCCESS, 0},
        {"create new, existing", CREATE_NEW, true, false, ERROR_FILE_EXISTS, -1},
        {"create always, missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, 0},
        {"create always, existing: truncated", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
        {"open existing, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, -1},
        {"open existing, existing", OPEN_EXISTING, true, true, ERROR_SUCCESS, 5},
        {"open always, missing: created", OPEN_ALWAYS, false, true, ERROR_SUCCESS, 0},
        {"open always, existing: kept", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 5},
        {"truncate existing, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, -1},
        {"truncate existing, existing", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a file from the case before cannot turn "missing" into
        // "existing".
        TempFolder folder;
        const std::string path = folder.path("a.bin");
        if (c.exists) {
            writeText(path, "12345");
        }
        const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opened);
        EXPECT_EQ(GetLastError(), c.error);
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_EQ(sizeOf(file), c.size);
            EXPECT_TRUE(CloseHandle(file));
        }
    }
    TempFolder folder;
    // A missing folder on the way gives a different error from a missing file in an existing
    // folder.
    EXPECT_EQ(CreateFileW(wide(folder.path("no/such/file")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// The check goes both ways: the first open must share what the second wants to do, and the second
// must share what the first already does. In the fourth case the first shares everything, yet the
// second fails, because it shares reading only while the first is a writer.
TEST(FileApiTest, SharingRulesBetweenOpens) {
    TempFolder folder;
    const std::u16string path = wide(folder.path("shared.bin"));
    writeText(folder.path("shared.bin"), "x");
    struct Case {
        const char* name;
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    const Case cases[] = {
        {"exclusive first opener", GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {"both share reading", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {"writer where only reading is shared", GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ,
         false},
        {"second does not share what the first does", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
         GENERIC_READ, FILE_SHARE_READ, false},
        {"everything shared", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE first =
            CreateFileW(path.c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
        // Also shows that the case before gave up its claims, since all cases use the same file.
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        const HANDLE second =
            CreateFileW(path.c_str(), c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second != INVALID_HANDLE_VALUE) {
            CloseHandle(second);
        } else {
            EXPECT_EQ(GetLastError(), 32u);
        }
        CloseHandle(first);
    }
    const HANDLE again = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE); // closing ended the earlier opens' claims
    CloseHandle(again);
}

TEST(FileApiTest, ReadWriteSeekAndClose) {
    TempFolder folder;
    const HANDLE file = CreateFileW(wide(folder.path("data.bin")).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(sizeOf(file), 10);
    LARGE_INTEGER distance;
    // Counted from the end: 10 - 4 = 6, so 4 bytes are left for the read below, although it asks
    // for 10.
    distance.QuadPart = -4;
    LARGE_INTEGER position;
    EXPECT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 6);
    char buffer[10] = {};
    EXPECT_TRUE(ReadFile(file, buffer, 10, &done, nullptr)); // the end of the file is no failure ...
    EXPECT_EQ(done, 4u);                                     // ... only a short read
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // Before the start of the file, which is refused with an error of its own. The null pointer
    // shows that the new position need not be asked for.
    distance.QuadPart = -1;
    EXPECT_FALSE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(CloseHandle(file));
    // The handle is no longer valid after the first close, and using it again is reported as an
    // error.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    const HANDLE reader = CreateFileW(wide(folder.path("data.bin")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    // The file itself could be written; what refuses the write is that this handle was opened with
    // GENERIC_READ alone.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(reader);
}

TEST(FileApiTest, DriveLettersMapUnderTheDriveRoot) {
    const tvx::test::ScratchEnvironment environment;
    // CreateFileW creates files but not the folders above them, so the folder for drive C has to
    // be there first.
    std::filesystem::create_directories(environment.driveRoot() + "/C/QZTemp");
    const HANDLE file =
        CreateFileW(u"C:\\QZTemp\\CloudTest.tvxE57", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(std::filesystem::exists(environment.driveRoot() + "/C/QZTemp/CloudTest.tvxE57"));
}

TEST(SynchronizationTest, MutexIsOwnedByTheThreadThatTookIt) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_FALSE(tvx::MutexHeldByCallingThread(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    // The owner does not block on its own mutex, but each successful wait counts: two waits need
    // the two releases further down.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); // recursive
    EXPECT_TRUE(tvx::MutexHeldByCallingThread(mutex));
    // These start with values opposite to the expected ones, so a thread that stored nothing would
    // fail the checks.
    DWORD otherWait = 0;
    BOOL otherRelease = TRUE;
    DWORD otherError = 0;
    bool otherHeld = true;
    std::thread([&] {
        otherHeld = tvx::MutexHeldByCallingThread(mutex);
        otherWait = WaitForSingleObject(mutex, 0);
        otherRelease = ReleaseMutex(mutex);
        // The last error is kept per thread, so it has to be read in the thread whose release
        // failed.
        otherError = GetLastError();
    }).join();
    EXPECT_FALSE(otherHeld);
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);
    EXPECT_FALSE(otherRelease);
    EXPECT_EQ(otherError, ERROR_NOT_OWNER);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(tvx::MutexHeldByCallingThread(mutex));
    // The count is back at zero after two releases, so a third is refused even for the former
    // owner.
    EXPECT_FALSE(ReleaseMutex(mutex));
    // A different thread can take the mutex now, and it must also be the one to release it.
    std::thread([&] { otherWait = WaitForSingleObject(mutex, 0), ReleaseMutex(mutex); }).join();
    EXPECT_EQ(otherWait, WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(mutex));

    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The same thread may enter again. Each entry has its own leave, so the section is free when
    // it is deleted.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

TEST(SynchronizationTest, ATimedWaitForAMutexEndsOnTheReplaceableClock) {
    tvx::ManualClock clock;
    const tvx::ScopedClock useClock(clock);
    // TRUE makes the calling thread the owner from the start, so the threads below really have to
    // wait.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD timedWait = 0;
    std::thread([&] { timedWait = WaitForSingleObject(mutex, 60000); }).join();
    EXPECT_EQ(timedWait, WAIT_TIMEOUT);
    // The clock stands at exactly the limit of the wait: the minute passed on the manual clock,
    // not in real time.
    EXPECT_EQ(clock.NowMs(), 60000u);
    // A thread waiting without limit takes the mutex once its owner releases it.
    std::thread waiter([&] { timedWait = WaitForSingleObject(mutex, INFINITE), ReleaseMutex(mutex); });
    // The waiter may begin its wait before or after this release; it gets the mutex either way.
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Joined before the result is read and the handle closed, since the waiter uses both.
    waiter.join();
    EXPECT_EQ(timedWait, WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(mutex));
}

// Socket codes such as 10061 and file codes both lead to the C library's text. Code 0 and codes
// without a matching error number give an empty text, not a general phrase.
TEST(LastError, SystemTextIsTheCLibraryTextOfTheUnderlyingError) {
    struct Case {
        const char* name;
        DWORD code;
        std::string text;
    };
    const Case cases[] = {
        {"connection refused", 10061, "Connection refused"},
        {"invalid argument (the sockets catch-all)", 10022, "Invalid argument"},
        {"file not found", ERROR_FILE_NOT_FOUND, "No such file or directory"},
        {"no error", 0, ""},
        {"a code that stands for no error number", 123456, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tvx::SystemErrorText(c.code), c.text);
    }
}

} // namespace
