/*
 * Wraps the platform's file calls so that a partial transfer counts as failure.
 */
#include "geometry/system/kernel/CFile.h"

namespace System::Kernel {

CFile::~CFile() {
    Close();
}

BOOL CFile::Read(void* buffer, DWORD count) {
    DWORD done = 0;
    return ReadFile(m_handle, buffer, count, &done, nullptr) && done == count ? TRUE : FALSE;
}

BOOL CFile::Write(const void* buffer, DWORD count) {
    DWORD done = 0;
    return WriteFile(m_handle, buffer, count, &done, nullptr) && done == count ? TRUE : FALSE;
}

BOOL CFile::Close() {
    if (!IsValid()) {
        return TRUE;
    }
    const BOOL result = CloseHandle(m_handle);
    // Reset even when CloseHandle fails, so that a later Close or the destructor does not close
    // the same handle again.
    m_handle = INVALID_HANDLE_VALUE;
    return result;
}

} // namespace System::Kernel
