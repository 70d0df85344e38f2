#include "geometry/system/CExecutable.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinRes.h"

#include <new>

namespace System {
namespace {

// The library's object. Each module that links this library has its own copy (the library is built
// with hidden symbols), so the object of one module is never taken for another's.
const CExecutable* g_library = nullptr;

// Windows XP (5.1) with service pack 2.0 or later, each part compared as greater or equal.
bool platformIsRecentEnough() {
    OSVERSIONINFOEXW wanted;
    wanted.dwOSVersionInfoSize = sizeof wanted;
    wanted.dwMajorVersion = 5;
    wanted.dwMinorVersion = 1;
    wanted.wServicePackMajor = 2;
    wanted.wServicePackMinor = 0;
    ULONGLONG conditions = 0;
    DWORD parts = 0;
    for (const DWORD part :
         {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR, VER_SERVICEPACKMINOR}) {
        conditions = VerSetConditionMask(conditions, part, VER_GREATER_EQUAL);
        parts |= part;
    }
    return VerifyVersionInfoW(&wanted, parts, conditions) != FALSE;
}

} // namespace

CExecutable::~CExecutable() {
    if (g_library == this) {
        g_library = nullptr;
    }
}

HMODULE CExecutable::LibraryModule() {
    return g_library != nullptr ? g_library->GetModule() : nullptr;
}

void CExecutable::dropVersion() {
    m_versionData.reset();
    m_fixedVersion = nullptr;
}

BOOL CExecutable::Initialize(HMODULE module) {
    m_module = module;
    g_library = this;
    dropVersion();
    if (!platformIsRecentEnough()) {
        return FALSE;
    }
    WCHAR fileName[MAX_PATH] = {};
    if (GetModuleFileNameW(module, fileName, MAX_PATH) == 0) {
        return FALSE;
    }
    const DWORD size = GetFileVersionInfoSizeW(fileName, nullptr);
    if (size == 0) {
        return FALSE;
    }
    m_versionData.reset(new (std::nothrow) BYTE[size]);
    if (m_versionData == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (!GetFileVersionInfoW(fileName, 0, size, m_versionData.get())) {
        dropVersion();
        return FALSE;
    }
    void* root = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(m_versionData.get(), u"\\", &root, &length)) {
        dropVersion();
        return FALSE;
    }
    if (length < sizeof(VS_FIXEDFILEINFO)) { // a root block too short to read as one
        dropVersion();
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    m_fixedVersion = static_cast<const VS_FIXEDFILEINFO*>(root);
    return TRUE;
}

} // namespace System
