// The projector's DSP-memory side: block reads, the cached records, the parameter-set write and the
// memory dumps.
#include "geometry/system/kernel/CFile.h"
#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/WinError.h"
#include "projector/device/BusHold.h"
#include "projector/device/CProjector.h"
#include "projector/device/NewCopy.h"
#include "projector/records/DspWord.h"

#include <array>
#include <new>
#include <type_traits>

namespace Quorix::Device {

namespace {

constexpr DWORD kCacheReadTimeoutMs = 1000;
constexpr LONG kWrittenParameterWords = Projector::CParameter::kSavedLength;
constexpr DWORD kParameterWriteTimeoutMs = 100;
constexpr DWORD kParameterWriteSecondTimeoutMs = 2000;
constexpr DWORD kParameterSettleMs = 1000;
constexpr DWORD kBlockADsp = 0x0000;
constexpr DWORD kBlockBDsp = 0x1000;
constexpr DWORD kHeadBytes = 12; // words 0 to 3
constexpr DWORD kHeadSecondTimeoutMs = 100;
constexpr DWORD kSizedDumpSecondTimeoutMs = 3000;
constexpr DWORD kLongestDump = 65535;
constexpr DWORD kMarkedDumpDsp = 0x6000; // from here on the dump marks file byte 4

// The length word N leaves room for the payload and the CRC word inside the record.
bool IsWithinRecord(const Port::CParameterDSP& record) {
    // The length is signed, so it is tested before the cast, which would turn a negative value
    // into a huge count. A 50-word parameter record takes N up to 46; 47 + 4 = 51 is refused.
    const LONG length = record.GetLengthWord();
    return length >= 0 && static_cast<DWORD>(length) + 4 <= record.GetWordCount();
}

// Last step of FillCache before a record enters the cache. A state-space record can still be
// refused here, while a linearization table gets its slope computed so that the cached record
// already has it.
template <class Record> bool PassesOwnCheck(Record& record) {
    if constexpr (std::is_same_v<Record, Projector::CStateSpaceControl>) {
        return record.IsValid() != FALSE;
    } else {
        if constexpr (std::is_same_v<Record, Projector::CLinearizationTable>) {
            record.ComputeSlope();
        }
        return true;
    }
}

} // namespace

BOOL CProjector::ReadBlock(DWORD dsp, BYTE* buffer, DWORD length, DWORD secondTimeoutMs) {
    // Below 6 bytes the unsigned length / 3 - 2 would wrap around. A 150-byte record asks for 150
    // / 3 - 2 = 48 words.
    if (buffer == nullptr || length < 6) {
        return FALSE;
    }
    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return FALSE;
    }
    DWORD done = 0;
    const bool read =
        PollReady() == Readiness::Ready &&
        m_port.ReadMemory(BusAddress(), dsp, buffer, length / 3 - 2, kTimeoutMs, secondTimeoutMs, &done);
    if (read) {
        SettleStatus();
    }
    // Release stands on the left so that it also runs after a failed read, and its own failure
    // turns a good read into FALSE.
    return hold.Release() && read ? TRUE : FALSE;
}

template <class Record> bool CProjector::FillCache(std::unique_ptr<Record>& slot, DWORD dsp) {
    if (slot) {
        return true;
    }
    std::unique_ptr<Record> fresh(new (std::nothrow) Record());
    if (!fresh) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // The checks run from left to right: the length word means something once the read has worked,
    // and it must fit the record before the later checks build on it. A failure leaves the slot
    // empty, so the next call tries again.
    if (!ReadBlock(dsp, fresh->GetData(), Record::kLength, kCacheReadTimeoutMs) || !IsWithinRecord(*fresh) ||
        !fresh->IsAccepted(Record::kCheckThreshold) || !PassesOwnCheck(*fresh)) {
        return false;
    }
    slot = std::move(fresh);
    return true;
}

Projector::IGeoCorrection* CProjector::GetGeoCorrection() {
    return FillCache(m_geoCorrection, Projector::CGeoCorrection::kDspAddress) ? NewCopy(*m_geoCorrection)
                                                                              : nullptr;
}

Projector::ILinearizationTable* CProjector::GetLinearizationTable(DWORD axis) {
    const DWORD dsp = axis == 0 ? Projector::CLinearizationTable::kPhiDspAddress
                                : Projector::CLinearizationTable::kThetaDspAddress;
    // The same test picks address and slot, so 1 and 2 both mean the THETA entry.
    std::unique_ptr<Projector::CLinearizationTable>& slot = m_linearization[axis == 0 ? 0 : 1];
    return FillCache(slot, dsp) ? NewCopy(*slot) : nullptr;
}

Projector::IParameter* CProjector::GetParameter() {
    return FillCache(m_parameter, Projector::CParameter::kDspAddress) ? NewCopy(*m_parameter) : nullptr;
}

Projector::IStateSpaceControl* CProjector::GetStateSpaceControl(DWORD axis) {
    const DWORD dsp = axis == 0 ? Projector::CStateSpaceControl::kPhiDspAddress
                                : Projector::CStateSpaceControl::kThetaDspAddress;
    std::unique_ptr<Projector::CStateSpaceControl>& slot = m_stateSpace[axis == 0 ? 0 : 1];
    return FillCache(slot, dsp) ? NewCopy(*slot) : nullptr;
}

// Needs a cached set to compare with, so one must have been read before. The caller's object is
// changed in place: length, modification time and CRC are new even when the write then fails.
BOOL CProjector::SetParameter(Projector::IParameter* parameter) {
    auto* candidate = dynamic_cast<Projector::CParameter*>(parameter);
    if (candidate == nullptr || !m_parameter || !candidate->Differs(m_parameter.get())) {
        return FALSE;
    }
    // These steps follow Differs, because a fresh time stamp could make an equal set look changed.
    // The CRC comes last, once the contents are final.
    candidate->SetWord(Port::CParameterDSP::kLengthWord, kWrittenParameterWords);
    candidate->StampModificationTime();
    candidate->UpdateCrc();

    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return FALSE;
    }
    constexpr DWORD kPayloadOffset = 3 * (Port::CParameterDSP::kRecordIdWord + 1);
    DWORD done = 0;
    const bool written = PollReady() == Readiness::Ready &&
                         m_port.WriteMemory(BusAddress(), Projector::CParameter::kDspAddress,
                                            candidate->GetData() + kPayloadOffset, kWrittenParameterWords,
                                            kParameterWriteTimeoutMs, kParameterWriteSecondTimeoutMs, &done);
    if (written) {
        // The write went to the old address, but the device may now answer at a new one, so
        // m_address has to change before SettleStatus polls.
        m_address = static_cast<BYTE>(candidate->GetAddress());
        SettleStatus();
    }
    if (!hold.Release() || !written) {
        return FALSE;
    }
    Sleep(kParameterSettleMs);
    // FillCache returns at once for a filled slot, so the old record has to go first. If the new
    // read fails, the slot stays empty and the result is still TRUE, since the write itself
    // worked.
    m_parameter.reset();
    FillCache(m_parameter, Projector::CParameter::kDspAddress);
    return TRUE;
}

BOOL CProjector::DumpBlock(DWORD dsp, DWORD length, DWORD secondTimeoutMs, LPCWSTR path) {
    if (length < kHeadBytes || length > kLongestDump) {
        return FALSE;
    }
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[length]());
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (!ReadBlock(dsp, block.get(), length, secondTimeoutMs)) {
        return FALSE;
    }
    constexpr DWORD kLengthByte = 3 * Port::CParameterDSP::kLengthWord;
    const DWORD words = Port::ReadDspWordPattern(block.get() + kLengthByte);
    // In a 150-byte block N = 46 needs 3 x 46 + 12 = 150 and passes, while 47 needs 153 and fails.
    if (3ull * words + kHeadBytes > length) {
        return FALSE;
    }
    if (dsp >= kMarkedDumpDsp) {
        block[kLengthByte + 4] = static_cast<BYTE>(block[kLengthByte + 4] + 0x40);
    }
    System::Kernel::CFile file;
    // CREATE_ALWAYS empties an existing file, so it is opened after the read and the length check;
    // a failure before this point leaves the old file as it was.
    if (!file.Open(path, GENERIC_WRITE, CREATE_ALWAYS)) {
        return FALSE;
    }
    // Words 2 to N + 3 are N + 2 words, so N = 37 gives 3 x 37 + 6 = 117 bytes.
    const BOOL written = file.Write(block.get() + kLengthByte, 3 * words + 6);
    const BOOL closed = file.Close();
    return written && closed ? TRUE : FALSE;
}

BOOL CProjector::DumpSizedBlock(DWORD dsp, LPCWSTR path) {
    std::array<BYTE, kHeadBytes> head{};
    if (!ReadBlock(dsp, head.data(), kHeadBytes, kHeadSecondTimeoutMs)) {
        return FALSE;
    }
    const LONG words = Port::ReadDspWord(head.data() + 3 * Port::CParameterDSP::kLengthWord);
    // N = 21841 gives exactly 65535 and passes; 21842 gives 65538 and is refused.
    if (words < 0 || 3 * static_cast<DWORD>(words) + kHeadBytes > kLongestDump) {
        return FALSE;
    }
    // The bus is released between the head read and this one, so DumpBlock checks the N of its own
    // read against the length again.
    return DumpBlock(dsp, 3 * static_cast<DWORD>(words) + kHeadBytes, kSizedDumpSecondTimeoutMs, path);
}

BOOL CProjector::SaveMemoryBlockA(LPCWSTR path) {
    return DumpSizedBlock(kBlockADsp, path);
}

BOOL CProjector::SaveMemoryBlockB(LPCWSTR path) {
    return DumpSizedBlock(kBlockBDsp, path);
}

BOOL CProjector::SaveParameterMemory(LPCWSTR path) {
    return DumpBlock(Projector::CParameter::kDspAddress, Projector::CParameter::kLength, kCacheReadTimeoutMs,
                     path);
}

} // namespace Quorix::Device
