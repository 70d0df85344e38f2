/*
 * Reads one correction fraction; an index outside 0 to 3 gives the first value instead of 0.
 */
#include "projector/records/CGeoCorrection.h"

#include "projector/records/DspWord.h"

namespace Quorix::Device::Projector {

double CGeoCorrection::GetValue(LONG index) const {
    constexpr DWORD kFirstValueWord = 4;
    if (index < 0 || index >= kValueCount) {
        index = 0;
    }
    return Port::FractionFromWord(GetWord(kFirstValueWord + static_cast<DWORD>(index)));
}

} // namespace Quorix::Device::Projector
