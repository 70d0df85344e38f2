// Preparing a trajectory for sending: the copy (closed and simplified in the newer encoding) and
// its frame header, point durations and checksum.
#include "projector/trajectory/CTrajectory.h"

#include "platform/win32/LastError.h"
#include "projector/trajectory/Simplify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Quorix::Device::Projector {

namespace {

// trunc(n x f x 8388608 / 491520) in double precision, the product formed first so that whole
// quotients stay whole (a factor 8388608 / 491520 rounded first would give 255.99... for 15).
double TimeWord(WORD count, unsigned factor) {
    return std::trunc(static_cast<double>(count) * factor * 8388608.0 / 491520.0);
}
constexpr unsigned kNewerFactor = 50;
constexpr unsigned kStandingBudget = 10000;
constexpr DWORD kPointsDoNotFit = 111; // ERROR_BUFFER_OVERFLOW

} // namespace

ITrajectory* CTrajectory::CloneForProjection() const {
    auto* copy = new (std::nothrow) CTrajectory(*this);
    if (copy == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (m_olderEncoding != 0 || m_count == 0) {
        return copy;
    }
    CDevicePoint last;
    last.SetPhi(PointRecord::Phi(Record(static_cast<WORD>(m_count - 1))));
    last.SetTheta(PointRecord::Theta(Record(static_cast<WORD>(m_count - 1))));
    CDevicePoint first;
    first.SetPhi(PointRecord::Phi(Record(0)));
    first.SetTheta(PointRecord::Theta(Record(0)));
    if (!copy->AddMove(&last, &first)) {
        copy->Release();
        SetLastError(kPointsDoNotFit);
        return nullptr;
    }
    copy->Simplify();
    return copy;
}

void CTrajectory::Simplify() {
    m_count = SimplifyRecords(MutableRecord(0), m_count);
}

BOOL CTrajectory::Encode(BYTE r) {
    if (m_olderEncoding != 0) {
        EncodeOlder(r);
    } else {
        EncodeNewer(1000u / (r + 1u), r / 6u, r);
    }
    return TRUE;
}

void CTrajectory::EncodeOlder(BYTE r) {
    FinishFrame(TimeWord(m_count, r));
}

// The standing points (no step to their successor) take r. The length is summed only while the
// factor depends on it (up to 50 a; beyond it the factor is 1) unless the moving points' durations
// need it whole, which only a standing sum below the budget tells; the moving points' durations
// then take a second pass. The square root of a float taken in double precision and rounded back
// is the correctly rounded float root, which std::sqrt of the float gives directly.
void CTrajectory::EncodeNewer(unsigned a, unsigned b, BYTE r) {
    const unsigned count = m_count;
    BYTE* const records = MutableRecord(0);
    const auto successor = [records, count](unsigned i) {
        return i + 1 < count ? records + (i + 1) * PointRecord::kSize : records;
    };
    const DWORD lengthNeeded = a <= 0xFFFFFFFFu / kNewerFactor ? a * kNewerFactor : 0xFFFFFFFFu;
    DWORD length = 0;
    unsigned standingPoints = 0;
    unsigned i = 0;
    for (; i < count && length <= lengthNeeded; ++i) {
        BYTE* record = records + i * PointRecord::kSize;
        const unsigned step = PointRecord::Step(record, successor(i));
        length += step;
        if (step == 0) {
            record[5] = r;
            ++standingPoints;
        }
    }
    const unsigned summed = i;
    // Records before the last two have a successor whose eight bytes may be read.
    if (i + 2 < count) {
        std::uint64_t current = PointRecord::EightBytes(records + i * PointRecord::kSize);
        for (; i + 2 < count; ++i) {
            BYTE* record = records + i * PointRecord::kSize;
            const std::uint64_t next = PointRecord::EightBytes(record + PointRecord::kSize);
            if (((current ^ next) & PointRecord::kPlaceBytes) == 0) {
                record[5] = r;
                ++standingPoints;
            }
            current = next;
        }
    }
    for (; i < count; ++i) {
        BYTE* record = records + i * PointRecord::kSize;
        if (PointRecord::SamePlace(record, successor(i))) {
            record[5] = r;
            ++standingPoints;
        }
    }
    const unsigned standing = standingPoints * r;
    // Only a moving point makes the length non-zero, so k is formed only then.
    if (standing < kStandingBudget && length > 0) {
        for (i = summed; i < count; ++i) {
            length += PointRecord::Step(records + i * PointRecord::kSize, successor(i));
        }
        const float k = std::max(1.0f / static_cast<float>(b + 1),
                                 static_cast<float>(kStandingBudget - standing) / static_cast<float>(length));
        for (i = 0; i < count; ++i) {
            BYTE* record = records + i * PointRecord::kSize;
            const unsigned step = PointRecord::Step(record, successor(i));
            if (step != 0) {
                const float duration = std::trunc(std::sqrt(2.0f * k * static_cast<float>(step)));
                record[5] = static_cast<BYTE>(std::clamp(duration, 1.0f, 255.0f));
            }
        }
    }
    unsigned factor = kNewerFactor;
    if (length > a) {
        factor = std::max(a * kNewerFactor / length, 1u);
    }
    FinishFrame(TimeWord(m_count, factor));
}

void CTrajectory::FinishFrame(double time) {
    const auto timeWord = static_cast<DWORD>(static_cast<unsigned long long>(time) & 0xFFFFFF);
    const auto length = static_cast<WORD>((m_count + 1u) * PointRecord::kSize);
    m_frame[1] = static_cast<BYTE>(length >> 8);
    m_frame[2] = static_cast<BYTE>(length);
    m_frame[3] = static_cast<BYTE>(timeWord >> 16);
    m_frame[4] = static_cast<BYTE>(timeWord >> 8);
    m_frame[5] = static_cast<BYTE>(timeWord);
    m_frame[6] = 0;
    m_frame[7] = 0;
    m_frame[8] = 0;
    BYTE sum = 0;
    for (const BYTE byte : Frame().subspan(3)) {
        sum = static_cast<BYTE>(sum + byte);
    }
    m_frame[7] = static_cast<BYTE>(0u - sum);
}

} // namespace Quorix::Device::Projector
