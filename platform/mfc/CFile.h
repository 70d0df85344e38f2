// A byte stream: CFile is a file on disk, CMemFile a growable memory buffer; both are what an
// archive reads from or writes to. Failures raise CFileException.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <span>
#include <vector>

class CFileException;

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Opens a path as the system writes it (drive letters are mapped, see DrivePath.h). On failure
    // returns FALSE and, when error is given, fills it in.
    virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);

    // Reads up to count bytes; fewer only at the end of the stream.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // Puts what was written on the storage device.
    virtual void Flush();
    virtual void Close();
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    // Cuts the stream back or extends it with zero bytes; the position does not change.
    virtual void SetLength(ULONGLONG length);
    // The rest of a stream that lies whole in memory, for a loading archive to read in place; the
    // stream then counts it as read. Empty for other streams, which an archive reads piece by piece.
    virtual std::span<const std::byte> TakeRest() { return {}; }
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    ULONGLONG GetPosition() { return Seek(0, current); }

    const CString& GetFilePath() const { return m_path; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    [[noreturn]] void throwOsError(int error) const;

    int m_fd = -1;
    CString m_path;
};

class CMemFile : public CFile {
public:
    CMemFile() = default;
    // The framework's form with the step by which the memory grows; here it grows as needed.
    explicit CMemFile(UINT) {}
    // A stream that reads the given bytes.
    explicit CMemFile(std::vector<std::byte> bytes) : m_bytes(std::move(bytes)) {}

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override {}
    void Close() override {}
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    void SetLength(ULONGLONG length) override;

    const std::vector<std::byte>& Bytes() const { return m_bytes; }
    std::vector<std::byte> Detach();

private:
    std::vector<std::byte> m_bytes;
    std::size_t m_position = 0;
};
