/*
 * Edits, loads and saves the parameter set directly in its 3-byte DSP words, with no decoded copy
 * beside them. Getters convert a word on each call, while setters check or convert the value first
 * and leave the word alone when they return FALSE. The on/off settings share one flags word and go
 * through SetFlag and SetBits. Setters do not refresh the CRC; Save sets the length and the CRC
 * before it writes the file.
 */
#include "projector/records/CParameter.h"

#include "geometry/system/kernel/CFile.h"
#include "projector/records/DspWord.h"
#include "projector/records/SerialNumber.h"

#include <algorithm>

namespace Quorix::Device::Projector {
namespace {

// Word indices, not byte offsets: word n starts at byte 3n, so the flags word 24 begins at byte
// 72.
enum Word : DWORD {
    kAddressWord = 9,
    kBaudDivisorWord = 10,
    kLocalAddressWord = 12,
    kIntensityWord = 15,
    kLimitWord = 16,
    kOffsetPhiWord = 17,
    kOffsetThetaWord = 18,
    kSlopePhiWord = 19,
    kSlopeThetaWord = 20,
    kFlagsWord = 24,
    kDutyCycleWord = 31,
    kTimeoutWord = 32,
    kFilterWord = 34,
    kTemperatureWord = 38,
    kThresholdWord = 39,
};

// Bit positions within the flags word, not masks; SetFlag and IsFlag do the shifting.
enum Flag : int {
    kCushionBit = 0,
    kLinBit = 2,
    kGeoBit = 3,
    kLocalRemoteActiveBit = 4,
    kTrackingRedBit = 8,
    kLutBit = 9,
    kServiceGeoBit = 15,
    kServiceLinBit = 16,
};

constexpr DWORD kSerialNumberOffset = 12;
constexpr DWORD kFirstLoadedWord = 9;
constexpr DWORD kAddressBit = 0x80;
constexpr DWORD kBaudClock = 1843200;
constexpr DWORD kMinBaudRate = 115200;
constexpr DWORD kMaxBaudRate = 921600;
// Both full-scale values match those CInfo::GetMaxIntensity returns, so a change must be made in
// both places.
constexpr DWORD kFullIntensity = 0x444444;
constexpr DWORD kOlderFullIntensity = 0xFFF;
constexpr DWORD kMaxLocalAddress = 15;
constexpr DWORD kMaxThreshold = 24;
constexpr DWORD kMaxTemperature = 47;

struct DefaultWord {
    DWORD index;
    LONG value;
};

// Factory values of the words without a setter of their own, and of the duty cycle, time-out and
// filter, which are stored as the raw words.
constexpr DefaultWord kDefaultWords[] = {
    {11, 0},
    {13, 0x20C4},
    {14, 0xCCCCC},
    {kOffsetPhiWord, 0},
    {kOffsetThetaWord, 0},
    {kSlopePhiWord, 0x400000},
    {kSlopeThetaWord, 0x400000},
    {21, 0x4189},
    {22, 0x4189},
    {23, 0x1EB85},
    {25, 0x6872B0},
    {26, 0x6872B0},
    {27, 0xCCCCC},
    {28, 0},
    {29, 0},
    {30, 0},
    {kDutyCycleWord, 0xA3D7},
    {kTimeoutWord, 60000},
    {33, 200},
    {kFilterWord, 0xA3D7},
    {35, 0x599999},
    {36, 0x200000},
    {37, 0x28F5C},
};

constexpr DWORD kDefaultAddress = 1;
constexpr DWORD kDefaultBaudRate = 115200;
constexpr double kDefaultLimit = 41.4;
constexpr DWORD kDefaultTemperature = 47;
constexpr DWORD kDefaultThreshold = 2;

} // namespace

BOOL CParameter::SetCushion(BOOL on) {
    return SetFlag(kCushionBit, on);
}

BOOL CParameter::SetLin(BOOL on) {
    return SetFlag(kLinBit, on);
}

BOOL CParameter::SetServiceLin(BOOL on) {
    return SetFlag(kServiceLinBit, on);
}

BOOL CParameter::SetGeo(BOOL on) {
    return SetFlag(kGeoBit, on);
}

BOOL CParameter::SetServiceGeo(BOOL on) {
    return SetFlag(kServiceGeoBit, on);
}

BOOL CParameter::SetLut(BOOL on) {
    return SetFlag(kLutBit, on);
}

// FALSE can also mean that the two records could not be compared, so it does not prove them equal.
// The length test also keeps std::equal from reading past the other record's bytes.
BOOL CParameter::Differs(const Port::CParameterCMD* other) const {
    if (other == nullptr || other->GetDataLength() != GetDataLength() || GetDataLength() == 0) {
        return FALSE;
    }
    const std::span<const BYTE> theirs = other->Bytes();
    return std::equal(m_data.begin(), m_data.end(), theirs.begin()) ? FALSE : TRUE;
}

BOOL CParameter::Load(LPCWSTR path) {
    System::Kernel::CFile file;
    LONGLONG size = 0;
    // The size is checked before the read because the buffer is fixed at 144 bytes (3 x 46 + 6); a
    // larger file is refused, not cut short.
    if (!file.Open(path, GENERIC_READ, OPEN_EXISTING) || !file.GetSize(size) || size < 0 ||
        size > static_cast<LONGLONG>(kMaxFileBytes)) {
        return FALSE;
    }
    std::array<BYTE, kMaxFileBytes> bytes{};
    const DWORD count = static_cast<DWORD>(size);
    return file.Read(bytes.data(), count) && Load(std::span<const BYTE>(bytes.data(), count)) ? TRUE : FALSE;
}

// The record must already hold its block identifier in words 1 and 3, since the file is matched
// against both. The record's own length word is not replaced by the file's L.
BOOL CParameter::Load(std::span<const BYTE> file) {
    if (file.size() < 6) {
        return FALSE;
    }
    const DWORD length = Port::ReadDspWordPattern(&file[0]);
    const DWORD blockId = Port::ReadDspWordPattern(&file[3]);
    // The limit on L keeps the copy inside the record: L = 46 ends with word 49, whose last byte
    // is 149, the last of m_data.
    if (length > kMaxFileLength || file.size() != 3 * length + 6 || blockId != GetWordPattern(kBlockIdWord) ||
        blockId != GetWordPattern(kRecordIdWord)) {
        return FALSE;
    }
    // File offset 6 holds word 4, so word 9 starts at offset 21; a file of 21 bytes or fewer holds no
    // word from 9 on.
    const DWORD firstByte = 3 * kFirstLoadedWord;
    const DWORD fileOffset = firstByte - 3 * (kRecordIdWord + 1) + 6;
    if (file.size() > fileOffset) {
        std::copy(file.begin() + fileOffset, file.end(), m_data.begin() + firstByte);
    }
    // A matching file with L of 5 or below also gets here and returns TRUE, although it changed
    // nothing.
    return TRUE;
}

// The results of the setters are ignored because the constants passed lie within their limits.
// Flag bits without a setter here keep their value, as the flags word is not in kDefaultWords.
// Length, CRC and modification time are not touched.
void CParameter::SetDefaults(DWORD firmwareVersion) {
    SetAddress(kDefaultAddress);
    SetBaudRate(kDefaultBaudRate);
    SetLocalAddress(0);
    SetIntensity(firmwareVersion > 212 ? kFullIntensity : kOlderFullIntensity);
    SetLimit(kDefaultLimit);
    for (const DefaultWord& word : kDefaultWords) {
        SetWord(word.index, word.value);
    }
    SetCushion(TRUE);
    SetGeo(TRUE);
    SetServiceGeo(FALSE);
    SetLin(TRUE);
    SetServiceLin(FALSE);
    SetLocalRemoteActive(TRUE);
    SetLut(TRUE);
    SetTrackingRed(FALSE);
    SetTemperature(kDefaultTemperature);
    SetThreshold(kDefaultThreshold);
}

BOOL CParameter::SetSerialNumber(const WCHAR* text, DWORD size) {
    return Port::StoreSerialNumber(
        text, size,
        std::span<BYTE, Port::kSerialNumberLength>(&m_data[kSerialNumberOffset], Port::kSerialNumberLength));
}

BOOL CParameter::SetTemperature(DWORD celsius) {
    return SetBounded(kTemperatureWord, celsius, kMaxTemperature);
}

BOOL CParameter::SetLimit(double degrees) {
    return SetDegrees(kLimitWord, degrees);
}

BOOL CParameter::SetOffsetPhi(double degrees) {
    return SetDegrees(kOffsetPhiWord, degrees);
}

BOOL CParameter::SetOffsetTheta(double degrees) {
    return SetDegrees(kOffsetThetaWord, degrees);
}

BOOL CParameter::SetBits(DWORD index, DWORD mask, BOOL on) {
    // WriteDspWordPattern is given a bare address, so the index has to be checked here first.
    if (index >= GetWordCount()) {
        return FALSE;
    }
    // Works on the unsigned 24-bit pattern so that the top bit is treated like the others and not
    // as a sign.
    const DWORD pattern = GetWordPattern(index);
    Port::WriteDspWordPattern(&m_data[3 * index], on ? pattern | mask : pattern & ~mask);
    return TRUE;
}

BOOL CParameter::SetTrackingRed(BOOL on) {
    return SetFlag(kTrackingRedBit, on);
}

BOOL CParameter::SetLocalRemoteActive(BOOL on) {
    return SetFlag(kLocalRemoteActiveBit, on);
}

// Removes the 0x80 that SetAddress adds: address 1 is stored as 0x81 and read back as 1.
DWORD CParameter::GetAddress() const {
    return GetWordPattern(kAddressWord) & 0x7F;
}

// Inverse of SetBaudRate: a divisor of 15 gives 1843200 / 16 = 115200.
DWORD CParameter::GetBaudRate() const {
    const LONG divisor = GetWord(kBaudDivisorWord);
    // A divisor of -1 or below gives no rate (instead of a division by zero or a negative rate).
    return divisor >= 0 ? kBaudClock / (static_cast<DWORD>(divisor) + 1) : 0;
}

BOOL CParameter::GetSerialNumber(WCHAR* buffer, DWORD size) const {
    return Port::CopySerialNumber(std::span<const BYTE, Port::kSerialNumberLength>(
                                      &m_data[kSerialNumberOffset], Port::kSerialNumberLength),
                                  buffer, size);
}

LONG CParameter::GetTemperature() const {
    return GetWord(kTemperatureWord);
}

SYSTEMTIME* CParameter::GetModificationTime(SYSTEMTIME* time) const {
    return CParameterDSP::GetModificationTime(time);
}

LONG CParameter::GetIntensity() const {
    return GetWord(kIntensityWord);
}

double CParameter::GetLimit() const {
    return Port::DegreesFromWord(GetWord(kLimitWord));
}

double CParameter::GetOffsetPhi() const {
    return Port::DegreesFromWord(GetWord(kOffsetPhiWord));
}

double CParameter::GetOffsetTheta() const {
    return Port::DegreesFromWord(GetWord(kOffsetThetaWord));
}

double CParameter::GetSlopePhi() const {
    return Port::FractionFromWord(GetWord(kSlopePhiWord));
}

double CParameter::GetSlopeTheta() const {
    return Port::FractionFromWord(GetWord(kSlopeThetaWord));
}

LONG CParameter::GetLocalAddress() const {
    return GetWord(kLocalAddressWord);
}

LONG CParameter::GetThreshold() const {
    return GetWord(kThresholdWord);
}

double CParameter::GetDutyCycle() const {
    return Port::FractionFromWord(GetWord(kDutyCycleWord));
}

double CParameter::GetFilter() const {
    return Port::FractionFromWord(GetWord(kFilterWord));
}

LONG CParameter::GetTimeout() const {
    return GetWord(kTimeoutWord);
}

BOOL CParameter::IsCushion() const {
    return IsFlag(kCushionBit);
}

BOOL CParameter::IsServiceLin() const {
    return IsFlag(kServiceLinBit);
}

BOOL CParameter::IsLin() const {
    return IsFlag(kLinBit);
}

BOOL CParameter::IsGeo() const {
    return IsFlag(kGeoBit);
}

BOOL CParameter::IsServiceGeo() const {
    return IsFlag(kServiceGeoBit);
}

BOOL CParameter::IsLocalRemoteActive() const {
    return IsFlag(kLocalRemoteActiveBit);
}

BOOL CParameter::IsLut() const {
    return IsFlag(kLutBit);
}

BOOL CParameter::IsTrackingRed() const {
    return IsFlag(kTrackingRedBit);
}

// Not const, because the record itself gets the new length and CRC, and keeps them even if writing
// fails. The length must be set first: UpdateCrc uses it to find both the range it covers and the
// CRC's place, word 40. The file then has 3 x 37 + 6 = 117 bytes and ends with that CRC.
BOOL CParameter::Save(LPCWSTR path) {
    SetWord(kLengthWord, kSavedLength);
    UpdateCrc();
    return SaveBlockFile(path);
}

// Seven bits are left for the address, so anything above 0x7F is refused rather than masked.
BOOL CParameter::SetAddress(DWORD address) {
    return address <= 0x7F ? SetWord(kAddressWord, static_cast<LONG>(address | kAddressBit)) : FALSE;
}

BOOL CParameter::SetBaudRate(DWORD baud) {
    // The range also rules out a division by zero and keeps the divisor between 1 (921600 baud)
    // and 15 (115200 baud).
    if (baud < kMinBaudRate || baud > kMaxBaudRate) {
        return FALSE;
    }
    // The integer division rounds, so a rate that does not divide the clock reads back
    // differently: 500000 gives 3 - 1 = 2, which GetBaudRate reports as 614400.
    return SetWord(kBaudDivisorWord, static_cast<LONG>(kBaudClock / baud - 1));
}

// Unlike the other setters this one clamps a large value instead of refusing it. The cap is
// 0x444444 whatever the firmware; CInfo::GetMaxIntensity gives the limit for a particular device.
BOOL CParameter::SetIntensity(DWORD value) {
    return SetWord(kIntensityWord, static_cast<LONG>(std::min(value, kFullIntensity)));
}

BOOL CParameter::SetLocalAddress(DWORD address) {
    return SetBounded(kLocalAddressWord, address, kMaxLocalAddress);
}

BOOL CParameter::SetThreshold(DWORD threshold) {
    return SetBounded(kThresholdWord, threshold, kMaxThreshold);
}

BOOL CParameter::SetDutyCycle(double fraction) {
    const std::optional<LONG> word = Port::WordFromFraction(fraction);
    // An empty result means the fraction has no word value; the old duty cycle then stays.
    return word ? SetWord(kDutyCycleWord, *word) : FALSE;
}

BOOL CParameter::SetTimeout(DWORD ms) {
    return SetBounded(kTimeoutWord, ms, Port::kDspWordLimit - 1);
}

// The shift and the mask make the result exactly 0 or 1.
BOOL CParameter::IsFlag(int bit) const {
    return (GetWordPattern(kFlagsWord) >> bit) & 1;
}

BOOL CParameter::SetFlag(int bit, BOOL on) {
    return SetBits(kFlagsWord, DWORD{1} << bit, on);
}

// The comparison is unsigned, so a negative number converted to DWORD becomes huge and is refused.
BOOL CParameter::SetBounded(DWORD index, DWORD value, DWORD maximum) {
    return value <= maximum ? SetWord(index, static_cast<LONG>(value)) : FALSE;
}

BOOL CParameter::SetDegrees(DWORD index, double degrees) {
    const std::optional<LONG> word = Port::WordFromDegrees(degrees);
    return word ? SetWord(index, *word) : FALSE;
}

} // namespace Quorix::Device::Projector
