// The port of the device framework: one bus of devices, reached by command frames and DSP memory
// transfers. Callers borrow the port and never free it; every operation but DecodeReply and
// DownloadFirmware runs while the caller holds the bus mutex (GetMutex).
//
// Conventions of this port:
// - An address is the bus address with bit 7 set (address | 0x80).
// - ReadMemory at a block's DSP address fills words + 2 words of 24 bits (3 bytes each, least
//   significant first) into buffer, copied from the block's word 0 on; done receives words + 2.
// - WriteMemory at a block's DSP address stores the words of data into the block from block word 4
//   on and sets block word 2 (the block's length word) to the count; done receives words.
// - DecodeReply copies length bytes of a reply received by Transact into destination.
// - A device that does not answer makes the call return FALSE with last error ERROR_SEM_TIMEOUT
//   after the call's time-out.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Port {

// Owned by the port: the mutex that serialises all users of one bus.
class CMutex {
public:
    explicit CMutex(HANDLE handle) : m_handle(handle) {}
    HANDLE GetHandle() const { return m_handle; }

private:
    HANDLE m_handle;
};

class IPort {
public:
    virtual CMutex* GetMutex() = 0;
    // Sends one command frame of length bytes and receives replyLength bytes of reply; the last two
    // arguments are 0.
    virtual BOOL Transact(BYTE address, const BYTE* command, DWORD length, BYTE* reply, DWORD replyLength,
                          DWORD timeoutMs, DWORD, DWORD) = 0;
    virtual BOOL ReadMemory(BYTE address, DWORD dsp, BYTE* buffer, DWORD words, DWORD timeoutMs,
                            DWORD secondTimeoutMs, DWORD* done) = 0;
    virtual BOOL DecodeReply(const BYTE* reply, DWORD length, BYTE* destination) = 0;
    virtual BOOL WriteMemory(BYTE address, DWORD dsp, const BYTE* data, DWORD words, DWORD timeoutMs,
                             DWORD secondTimeoutMs, DWORD* done) = 0;
    virtual BOOL DownloadFirmware(BYTE address, DWORD dsp, DWORD blockSize, DWORD timeoutMs,
                                  const WCHAR* path) = 0;

protected:
    ~IPort() = default;
};

} // namespace Quorix::Port
