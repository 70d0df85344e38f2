/*
 * Checks the block's own byte sum and marker, and turns its value words into doubles.
 */
#include "projector/records/CStateSpaceControl.h"

#include "projector/records/DspWord.h"

#include <numeric>

namespace Quorix::Device::Projector {
namespace {

constexpr DWORD kStateFirstValueWord = 6;
constexpr LONG kIntegerValue = 19;
constexpr DWORD kCheckByte = 14;
constexpr DWORD kFirstCheckedByte = 15;
constexpr DWORD kLastCheckedByte = 77;
constexpr DWORD kMarkerByte = 17;

} // namespace

BOOL CStateSpaceControl::IsValid() const {
    // Byte 77 ends word 25, so the sum covers all 20 values, modulo 256: a sum of 0x30 needs 0xD0
    // in byte 14. An all-zero block passes the sum and fails on the marker.
    const BYTE sum =
        std::accumulate(m_data.begin() + kFirstCheckedByte, m_data.begin() + kLastCheckedByte + 1, BYTE{0},
                        [](BYTE a, BYTE b) { return static_cast<BYTE>(a + b); });
    return m_data[kCheckByte] == static_cast<BYTE>(0 - sum) && m_data[kMarkerByte] == 1 ? TRUE : FALSE;
}

double CStateSpaceControl::GetValue(LONG index) const {
    if (index < 0 || index >= kValueCount) {
        // Replaced before the integer test below, so index 25 reads word 6 as a fraction.
        index = 0;
    }
    const LONG word = GetWord(kStateFirstValueWord + static_cast<DWORD>(index));
    return index == kIntegerValue ? static_cast<double>(word) : Port::FractionFromWord(word);
}

} // namespace Quorix::Device::Projector
