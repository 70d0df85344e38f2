// A file opened without sharing, with all-or-nothing reads and writes. Failures leave the platform's
// last-error value.
#pragma once

#include "geometry/system/CHandleBase.h"
#include "platform/win32/WinBase.h"

namespace System::Kernel {

class CFile : public CHandleBase {
public:
    CFile() : CHandleBase(INVALID_HANDLE_VALUE) {}
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    // Closes the file held, then opens path exclusively (share mode 0) with the access (GENERIC_READ,
    // GENERIC_WRITE) and disposition (OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS, ...) given. The new
    // handle is kept even when it is not valid; TRUE when it is.
    BOOL Open(LPCWSTR path, DWORD access, DWORD disposition) {
        Close();
        m_handle = CreateFileW(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        return IsValid() ? TRUE : FALSE;
    }
    // TRUE only when exactly count bytes were read: a short read at the end of the file is a failure
    // (the bytes read stay in the buffer and the position has moved past them).
    BOOL Read(void* buffer, DWORD count);
    // TRUE only when exactly count bytes were written.
    BOOL Write(const void* buffer, DWORD count);
    BOOL GetSize(LONGLONG& size) {
        LARGE_INTEGER value;
        value.QuadPart = 0;
        const BOOL result = GetFileSizeEx(m_handle, &value);
        size = value.QuadPart;
        return result;
    }
    // method: FILE_BEGIN, FILE_CURRENT or FILE_END.
    BOOL Seek(LONGLONG distance, DWORD method) {
        LARGE_INTEGER value;
        value.QuadPart = distance;
        return SetFilePointerEx(m_handle, value, nullptr, method);
    }
    // TRUE without doing anything when no valid handle is held; else CloseHandle's result.
    BOOL Close() override;
};

} // namespace System::Kernel
