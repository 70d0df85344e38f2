// A CFile stream over a connected blocking socket, for archives that travel over the connection:
// Read returns what has arrived (at least one byte, 0 once the peer has closed), Write sends
// everything. Socket failures raise CFileException with the sockets code.
#pragma once

#include "platform/mfc/CFile.h"

class CSocket;

class CSocketFile : public CFile {
public:
    explicit CSocketFile(CSocket* socket, BOOL archiveCompatible = TRUE);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override {}
    // The socket stays open: its owner closes it.
    void Close() override { m_socket = nullptr; }
    // A stream has no length and no position.
    ULONGLONG GetLength() const override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;

private:
    CSocket* m_socket;
};
