/*
 * Tests three small helpers: creating the folders above a file path, reading text values from the
 * user's registry key, and a lock that its owning thread may take again. The first two run inside
 * a ScratchEnvironment, which supplies the folders and the drive root that they check.
 */
#include "platform/rudave/CriticalSectionWrapper.h"
#include "platform/rudave/EnsureDirectoryExists.h"
#include "platform/rudave/RegistryString.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinReg.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using tvx::test::ScratchEnvironment;

TEST(EnsureDirectoryExists, CreatesTheParentFoldersOfAFilePath) {
    const ScratchEnvironment environment;
    EXPECT_TRUE(EnsureDirectoryExists(CString(environment.path("a/b/mesh.stl"))));
    EXPECT_TRUE(std::filesystem::is_directory(environment.path("a/b")));
    EXPECT_FALSE(std::filesystem::exists(environment.path("a/b/mesh.stl")));
    // The drive letter becomes a folder named by its capital below driveRoot(), and the last part
    // of the path counts as a file name, so only the folders before it are made.
    EXPECT_TRUE(EnsureDirectoryExists("c:\\Orvalis Data\\STL\\MetraMesh.stl"));
    EXPECT_TRUE(std::filesystem::is_directory(environment.driveRoot() + "/C/Orvalis Data/STL"));
    // A bare file name has no parent folder to create, and that counts as success.
    EXPECT_TRUE(EnsureDirectoryExists("mesh.stl"));
    // A file where a folder should be.
    EXPECT_TRUE(EnsureDirectoryExists(CString(environment.path("file"))));
    // The call above left "file" uncreated, so it can be made here as a plain file. Using it as a
    // folder must then fail.
    std::FILE* file = std::fopen(environment.path("file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(EnsureDirectoryExists(CString(environment.path("file/mesh.stl"))));
}

TEST(GetRegistryString, ReadsTextValuesOfTheUsersKey) {
    const ScratchEnvironment environment;
    CString value = "unchanged";
    // A failed read must leave the caller's text alone, whether the value is absent, as here, or
    // of another type, as with Number below.
    EXPECT_FALSE(GetRegistryString("Software\\Creaform\\VXelements\\Options", "LengthUnit", value));
    EXPECT_EQ(value, CString("unchanged"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Creaform\\VXelements\\Options", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string text = u" 3";
    // The size is in bytes and includes the closing null: two characters and the null make 6. The
    // leading blank must survive the read.
    RegSetValueExW(key, u"LengthUnit", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    const DWORD number = 4;
    RegSetValueExW(key, u"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    EXPECT_TRUE(GetRegistryString("Software\\Creaform\\VXelements\\Options", "LengthUnit", value));
    EXPECT_EQ(value, CString(" 3"));
    EXPECT_FALSE(GetRegistryString("Software\\Creaform\\VXelements\\Options", "Number", value));
    EXPECT_EQ(value, CString(" 3"));
}

// The owner takes it again without waiting; another thread gets it only once both are released.
TEST(CriticalSectionWrapper, TheOwningThreadTakesItAgainAndOthersWait) {
    CriticalSectionWrapper section;
    std::atomic<bool> entered{false};
    // Declared outside the block so that it can be joined after outer is released; joining while
    // outer is held would deadlock.
    std::thread other;
    {
        const CriticalSectionLock outer(&section);
        { const CriticalSectionLock inner(&section); }
        other = std::thread([&] {
            const CriticalSectionLock lock(&section);
            entered = true;
        });
        // The yield only gives the other thread a chance to run. The check below holds however the
        // threads are scheduled, because releasing inner must not free the section.
        std::this_thread::yield();
        EXPECT_FALSE(entered); // still held once
    }
    other.join();
    EXPECT_TRUE(entered);
}

} // namespace
