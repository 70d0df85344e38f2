/*
 * Gives bounds-checked access to a DSP block's 3-byte words and maintains its CRC, modification
 * time and file form. CheckedLength guards the CRC and file code, because the length word is
 * itself record data and decides how far they reach.
 */
#include "projector/records/CParameterDSP.h"

#include "geometry/system/kernel/CFile.h"
#include "projector/records/Crc16.h"
#include "projector/records/DspWord.h"
#include "projector/records/ModificationTime.h"

namespace Quorix::Port {

LONG CParameterDSP::GetWord(DWORD index) const {
    return index < GetWordCount() ? ReadDspWord(&Bytes()[3 * index]) : 0;
}

DWORD CParameterDSP::GetWordPattern(DWORD index) const {
    return index < GetWordCount() ? ReadDspWordPattern(&Bytes()[3 * index]) : 0;
}

BOOL CParameterDSP::SetWord(DWORD index, LONG value) {
    return index < GetWordCount() ? WriteDspWord(&Bytes()[3 * index], value) : FALSE;
}

std::optional<DWORD> CParameterDSP::CheckedLength() const {
    const LONG length = GetLengthWord();
    // N needs words up to N + 3 to exist, the last being the CRC: with 50 words, N may be at most
    // 46.
    if (length < 0 || static_cast<DWORD>(length) + kLengthWord + 2 > GetWordCount()) {
        return std::nullopt;
    }
    return static_cast<DWORD>(length);
}

// Covers the length word and the N words after it; for N = 37 these are words 2 to 39, with the
// CRC in word 40. The length must have passed CheckedLength.
WORD CParameterDSP::ComputeCrc(DWORD length) const {
    return Crc16(Bytes().subspan(3 * kLengthWord, 3 * (length + 1)));
}

BOOL CParameterDSP::IsCrcValid() const {
    const std::optional<DWORD> length = CheckedLength();
    return length && GetWordPattern(*length + kLengthWord + 1) == ComputeCrc(*length) ? TRUE : FALSE;
}

BOOL CParameterDSP::UpdateCrc() {
    const std::optional<DWORD> length = CheckedLength();
    if (!length) {
        return FALSE;
    }
    WriteDspWordPattern(&Bytes()[3 * (*length + kLengthWord + 1)], ComputeCrc(*length));
    return TRUE;
}

// Lengths below crcThreshold are accepted without comparing the CRC: with a threshold of 36, N =
// 35 skips it and N = 36 does not.
BOOL CParameterDSP::IsAccepted(LONG crcThreshold) const {
    const LONG length = GetLengthWord();
    return GetWord(kHeaderWord) >= length && (length < crcThreshold || IsCrcValid()) ? TRUE : FALSE;
}

SYSTEMTIME* CParameterDSP::GetModificationTime(SYSTEMTIME* time) const {
    if (time != nullptr) {
        *time = DecodeModificationTime(GetWord(kDateWord), GetWord(kTimeWord));
    }
    return time;
}

// The CRC covers both words once N is 6 or more, so UpdateCrc has to follow.
void CParameterDSP::StampModificationTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SetWord(kDateWord, EncodeModificationDate(now));
    SetWord(kTimeWord, EncodeModificationTime(now));
}

// Leaves out words 0 and 3; the payload runs from word 4 to N + 3 and so ends with the CRC.
std::optional<std::vector<BYTE>> CParameterDSP::ToBlockFile() const {
    const std::optional<DWORD> length = CheckedLength();
    if (!length) {
        return std::nullopt;
    }
    const std::span<const BYTE> data = Bytes();
    std::vector<BYTE> file;
    file.reserve(3 * *length + 6);
    file.insert(file.end(), &data[3 * kLengthWord], &data[3 * kLengthWord] + 3);
    file.insert(file.end(), &data[3 * kBlockIdWord], &data[3 * kBlockIdWord] + 3);
    const std::span<const BYTE> payload = data.subspan(3 * (kRecordIdWord + 1), 3 * *length);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

BOOL CParameterDSP::SaveBlockFile(LPCWSTR path) const {
    // Built before the file is opened, since CREATE_ALWAYS empties an existing file; a bad length
    // leaves that file as it was.
    const std::optional<std::vector<BYTE>> bytes = ToBlockFile();
    if (!bytes) {
        return FALSE;
    }
    System::Kernel::CFile file;
    if (!file.Open(path, GENERIC_WRITE, CREATE_ALWAYS)) {
        return FALSE;
    }
    const BOOL written = file.Write(bytes->data(), static_cast<DWORD>(bytes->size()));
    const BOOL closed = file.Close();
    return written && closed ? TRUE : FALSE;
}

} // namespace Quorix::Port
