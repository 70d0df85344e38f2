/*
 * Checks how CExecutable takes on a module, reads its version record and counts attachments.
 * Initialize passes through a platform version check, the lookup of the module's file name and the
 * search for the version resource, and each can fail with its own error code. OnModuleEntry puts
 * attach counting on top of this, and ModuleAttachment ties one attach and detach to a scope. The
 * platform version and the module behind LibraryModule() are shared by the whole process, so the
 * tests change them within scopes that put them back.
 */
#include "geometry/system/CExecutable.h"
#include "geometry/system/ModuleAttachment.h"

#include "geometry/system/tests/module/VersionedModule.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinRes.h"

#include <gtest/gtest.h>

namespace System {
namespace {

// Restores the platform version a test changes.
class PlatformVersionScope {
public:
    // The member initializer of m_saved runs before this body, so the old version is stored before
    // the new one is set.
    explicit PlatformVersionScope(const tvx::PlatformVersion& version) { tvx::SetPlatformVersion(version); }
    ~PlatformVersionScope() { tvx::SetPlatformVersion(m_saved); }
    PlatformVersionScope(const PlatformVersionScope&) = delete;
    PlatformVersionScope& operator=(const PlatformVersionScope&) = delete;

private:
    tvx::PlatformVersion m_saved = tvx::CurrentPlatformVersion();
};

TEST(CExecutableTest, ReadsTheVersionRecordOfItsOwnModule) {
    struct Case {
        const char* name;
        HMODULE module;
        DWORD fileVersionMs, fileVersionLs, fileType;
    };
    // Versions as the resource scripts give them: the program 3.1.4.15, the library 2.7.1.8.
    const Case cases[] = {
        {"the program", GetModuleHandleW(nullptr), 0x00030001, 0x0004000F, 1},
        {"a shared library", VersionedModuleHandle(), 0x00020007, 0x00010008, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, destroyed at the end of the pass. That is why
        // LibraryModule() is null again after the loop.
        CExecutable executable;
        EXPECT_EQ(executable.GetFixedVersion(), nullptr);
        ASSERT_TRUE(executable.Initialize(c.module));
        EXPECT_EQ(executable.GetModule(), c.module);
        EXPECT_EQ(CExecutable::LibraryModule(), c.module);
        const VS_FIXEDFILEINFO* version = executable.GetFixedVersion();
        // ASSERT, because the lines below read through the pointer.
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(version->dwFileVersionMS, c.fileVersionMs);
        EXPECT_EQ(version->dwFileVersionLS, c.fileVersionLs);
        EXPECT_EQ(version->dwFileType, c.fileType);
    }
    EXPECT_EQ(CExecutable::LibraryModule(), nullptr); // gone with its object
}

TEST(CExecutableTest, FailuresKeepTheModuleAndLeaveNoVersion) {
    // Its address serves as a handle that belongs to no loaded module, so the file name lookup
    // fails.
    int notAModule = 0;
    struct Case {
        const char* name;
        HMODULE module;
        tvx::PlatformVersion platform;
        DWORD error;
    };
    // Rows with {} use a default PlatformVersion, which has to pass the version check or the later
    // errors could not be reached.
    const Case cases[] = {
        {"Windows 5.1 with service pack 1",
         GetModuleHandleW(nullptr),
         {5, 1, 2600, 1, 0},
         ERROR_OLD_WIN_VERSION},
        {"Windows 5.0 with service pack 4",
         GetModuleHandleW(nullptr),
         {5, 0, 2195, 4, 0},
         ERROR_OLD_WIN_VERSION},
        {"no module file name", reinterpret_cast<HMODULE>(&notAModule), {}, ERROR_MOD_NOT_FOUND},
        // The platform's own library carries no resources.
        {"no version record",
         tvx::ModuleFromAddress(reinterpret_cast<const void*>(&GetLastError)),
         {},
         ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the executable, so the object is destroyed while the changed version
        // still applies, and only then is the old one restored.
        PlatformVersionScope platform(c.platform);
        CExecutable executable;
        EXPECT_FALSE(executable.Initialize(c.module));
        EXPECT_EQ(GetLastError(), c.error);
        // The module is stored even when Initialize fails, so a valid GetModule() is no sign of
        // success. GetFixedVersion() is.
        EXPECT_EQ(executable.GetModule(), c.module);
        EXPECT_EQ(executable.GetFixedVersion(), nullptr);
    }
}

TEST(CExecutableTest, WindowsXpWithServicePackTwoIsEnough) {
    // The lowest version accepted: the same 5.1 with service pack 1 is refused in the test above.
    PlatformVersionScope platform({5, 1, 2600, 2, 0});
    CExecutable executable;
    EXPECT_TRUE(executable.Initialize(GetModuleHandleW(nullptr)));
}

TEST(CExecutableTest, ModuleEntryByReason) {
    struct Step {
        HMODULE module;
        DWORD reason;
        BOOL result;
        LONG count;
    };
    // One object goes through all the steps, so each expected count builds on the step before.
    CExecutable executable;
    {
        // The block ends the old version before the steps begin, or the first attach there would
        // be refused as well.
        const PlatformVersionScope old({5, 1, 2600, 1, 0});
        EXPECT_FALSE(executable.OnModuleEntry(VersionedModuleHandle(), 1)); // too old: refuses to load
        EXPECT_EQ(executable.GetAttachCount(), 0);
    }
    // Reasons 1 and 2 raise the count, 3 and 0 lower it, so it runs 1, 2, 1, then back to 0. The
    // unknown reason 7 gives FALSE and leaves the count at 1.
    const Step steps[] = {
        {VersionedModuleHandle(), 1, TRUE, 1},
        {nullptr, 2, TRUE, 2},
        {nullptr, 3, TRUE, 1},
        {nullptr, 7, FALSE, 1},
        {nullptr, 0, TRUE, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(executable.OnModuleEntry(step.module, step.reason), step.result) << step.reason;
        EXPECT_EQ(executable.GetAttachCount(), step.count) << step.reason;
    }
}

TEST(CExecutableTest, ModuleAttachmentAttachesAtLoadAndDetachesAtUnload) {
    CExecutable executable;
    {
        const PlatformVersionScope old({5, 1, 2600, 1, 0});
        // Declared after the version scope, so the attach already meets the old version.
        const ModuleAttachment refused(executable, VersionedModuleHandle());
        EXPECT_FALSE(refused.IsAttached());
        EXPECT_EQ(executable.GetAttachCount(), 0);
    }
    EXPECT_EQ(executable.GetAttachCount(), 0); // a refused attach is not detached
    {
        // The destructor detaches at the closing brace, which takes the count from 1 back to 0.
        const ModuleAttachment attached(executable, VersionedModuleHandle());
        EXPECT_TRUE(attached.IsAttached());
        EXPECT_EQ(executable.GetAttachCount(), 1);
        EXPECT_NE(executable.GetFixedVersion(), nullptr);
    }
    EXPECT_EQ(executable.GetAttachCount(), 0);
}

} // namespace
} // namespace System
