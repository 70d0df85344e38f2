// Root of every projector record: a fixed number of data bytes, which the device's reply is decoded
// into directly.
#pragma once

#include "platform/win32/WinTypes.h"

#include <span>

namespace Quorix::Port {

class CParameterCMD {
public:
    // The address of the data bytes.
    virtual BYTE* GetData() = 0;
    virtual ~CParameterCMD() = default;

    DWORD GetDataLength() const { return m_length; }
    std::span<BYTE> Bytes() { return {GetData(), m_length}; }
    std::span<const BYTE> Bytes() const { return const_cast<CParameterCMD*>(this)->Bytes(); }

protected:
    explicit CParameterCMD(DWORD length) : m_length(length) {}
    CParameterCMD(const CParameterCMD&) = default;
    CParameterCMD& operator=(const CParameterCMD&) = default;

    // Field readers of the command replies; bytes beyond the data read as 0.
    BYTE Byte(DWORD index) const { return index < m_length ? Bytes()[index] : BYTE{0}; }
    BOOL Bit(DWORD index, int bit) const { return (Byte(index) >> bit) & 1; }
    // count bytes from index on, most significant first.
    DWORD BigEndian(DWORD index, DWORD count) const;
    // TRUE when the byte at checkIndex is the low 8 bits of 0 minus the sum of the bytes before it.
    BOOL IsNegatedSumValid(DWORD checkIndex) const;

private:
    DWORD m_length;
};

} // namespace Quorix::Port
