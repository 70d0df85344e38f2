// A record whose data mirror a block of the DSP's memory, in 24-bit words. Every block has the same
// frame: word 0 the header word delivered with the block, word 1 the block identifier, word 2 the
// length word N (the payload words after it), words 3 to N + 2 the payload (word 3 the record's own
// identifier, words 7 and 8 the modification date and time where a record has them) and word N + 3
// the CRC-16 of words 2 to N + 2 in its low 16 bits.
#pragma once

#include "platform/win32/WinBase.h"
#include "projector/records/CParameterCMD.h"

#include <optional>
#include <vector>

namespace Quorix::Port {

class CParameterDSP : public CParameterCMD {
public:
    static constexpr DWORD kHeaderWord = 0;
    static constexpr DWORD kBlockIdWord = 1;
    static constexpr DWORD kLengthWord = 2;
    static constexpr DWORD kRecordIdWord = 3;
    static constexpr DWORD kDateWord = 7;
    static constexpr DWORD kTimeWord = 8;

    DWORD GetWordCount() const { return GetDataLength() / 3; }
    // Word index sign-extended; 0 for a word beyond the data.
    LONG GetWord(DWORD index) const;
    // Word index as its 24-bit pattern; 0 for a word beyond the data.
    DWORD GetWordPattern(DWORD index) const;
    // FALSE and nothing stored for a word beyond the data or |value| >= 0x800000.
    BOOL SetWord(DWORD index, LONG value);
    LONG GetLengthWord() const { return GetWord(kLengthWord); }

    // The stored CRC word equals the CRC of words 2 to N + 2 (all 24 bits compared); FALSE when N is
    // negative or the CRC word would lie beyond the data.
    BOOL IsCrcValid() const;
    // Stores the CRC of words 2 to N + 2 in word N + 3; FALSE and nothing stored when N is negative
    // or the CRC word would lie beyond the data.
    BOOL UpdateCrc();
    // The device's block is taken when word 0 is not below N and, from N = threshold on, the CRC holds.
    BOOL IsAccepted(LONG crcThreshold) const;

    SYSTEMTIME* GetModificationTime(SYSTEMTIME* time) const;
    // Stores the local time's date and time in words 7 and 8.
    void StampModificationTime();

    // The block file of the record as it stands: N, the block identifier (word 1), then words 4 to
    // N + 3; none when N is negative or the CRC word would lie beyond the data.
    std::optional<std::vector<BYTE>> ToBlockFile() const;
    // Writes ToBlockFile to a new file at path (replacing any file there).
    BOOL SaveBlockFile(LPCWSTR path) const;

protected:
    using CParameterCMD::CParameterCMD;
    CParameterDSP(const CParameterDSP&) = default;
    CParameterDSP& operator=(const CParameterDSP&) = default;

private:
    // N when words 2 to N + 3 lie inside the data.
    std::optional<DWORD> CheckedLength() const;
    WORD ComputeCrc(DWORD length) const;
};

} // namespace Quorix::Port
