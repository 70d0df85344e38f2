/*
 * Reads the table's fractions and compares them with a straight line through its middle.
 * ComputeSlope derives that line's slope from the stored words, and GetDeviation uses the result,
 * so ComputeSlope must run again after the data changes.
 */
#include "projector/records/CLinearizationTable.h"

#include "projector/records/DspWord.h"

namespace Quorix::Device::Projector {
namespace {

constexpr DWORD kFirstValueWord = 9;
constexpr DWORD kTrailingValue1Word = 138;
constexpr DWORD kTrailingValue2Word = 139;
constexpr LONG kMiddle = 64;
constexpr LONG kFirstSlopeIndex = 30;
constexpr LONG kLastSlopeIndex = 98;
// Indices 30 to 98 are 69 values; the middle one adds nothing, which leaves 68 terms.
constexpr double kSlopeTerms = 68.0;

} // namespace

SYSTEMTIME* CLinearizationTable::GetModificationTime(SYSTEMTIME* time) const {
    return CParameterDSP::GetModificationTime(time);
}

double CLinearizationTable::GetTrailingValue1() const {
    return Port::FractionFromWord(GetWord(kTrailingValue1Word));
}

double CLinearizationTable::GetTrailingValue2() const {
    return Port::FractionFromWord(GetWord(kTrailingValue2Word));
}

double CLinearizationTable::GetValue(LONG index) const {
    if (index < 0 || index >= kValueCount) {
        return 0.0;
    }
    return Port::FractionFromWord(GetWord(kFirstValueWord + static_cast<DWORD>(index)));
}

// Line minus table value; until ComputeSlope has run the slope is 0 and the result is just the
// negated value.
double CLinearizationTable::GetDeviation(LONG index) const {
    if (index < 0 || index >= kValueCount) {
        return 0.0;
    }
    return m_slope * (index - kMiddle) / static_cast<double>(kMiddle) - GetValue(index);
}

void CLinearizationTable::ComputeSlope() {
    double sum = 0.0;
    for (LONG i = kFirstSlopeIndex; i <= kLastSlopeIndex; ++i) {
        double weight = (i - kMiddle) / static_cast<double>(kMiddle);
        // Index 64 would divide by zero, so its weight stays 0. Index 96 has position 0.5 and
        // weight 2, so a value of 0.25 there contributes a slope of 0.5.
        if (weight != 0.0) {
            weight = 1.0 / weight;
        }
        sum += GetValue(i) * weight;
    }
    m_slope = static_cast<float>(sum / kSlopeTerms);
}

} // namespace Quorix::Device::Projector
