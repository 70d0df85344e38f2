// The module of a library, as its control object sees it: its handle and its version record. A
// library keeps one object of a class derived from this for its own module; the user-interface
// classes load their strings from that module.
#pragma once

#include "geometry/system/kernel/CModule.h"
#include "platform/win32/WinVersion.h"

#include <memory>

namespace System {

class CExecutable : public Kernel::CModule {
public:
    CExecutable() = default;
    ~CExecutable() override;

    // Keeps the module handle (even on failure) and makes this the library's object; then requires
    // Windows 5.1 service pack 2 or later and reads the module's version record. FALSE, with the
    // version fields null, when the platform is older, the module has no file name, no readable
    // version record or no root block, or memory is short (last error 8).
    virtual BOOL Initialize(HMODULE module);

    // The root block of the version record; null until Initialize has succeeded.
    const VS_FIXEDFILEINFO* GetFixedVersion() const { return m_fixedVersion; }
    // The module of the library's object (the last one initialised that still lives), or null.
    static HMODULE LibraryModule();

    // A library module's entry point, by reason: 1 (process attach) initialises with the module and
    // counts the attach when that succeeds (FALSE when it fails); 2 (thread attach) counts; 0 and 3
    // (process and thread detach) count down; any other reason does nothing and gives FALSE.
    BOOL OnModuleEntry(HMODULE module, DWORD reason);
    LONG GetAttachCount() const { return m_attachCount; }

protected:
    LONG m_attachCount = 0; // counted by OnModuleEntry

private:
    void dropVersion();

    std::unique_ptr<BYTE[]> m_versionData;            // the whole record from GetFileVersionInfoW
    const VS_FIXEDFILEINFO* m_fixedVersion = nullptr; // points into m_versionData
};

} // namespace System
