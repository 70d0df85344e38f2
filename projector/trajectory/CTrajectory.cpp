/*
 * Builds the list of point records directly in the frame buffer and measures the closed path they
 * form. Points added here pass through the AddPoint that takes degrees, which checks capacity and
 * angles before it advances the count; dark moves are interpolated and added the same way. The
 * encoding chosen at creation decides the command byte and whether long moves are split.
 */
#include "projector/trajectory/CTrajectory.h"

#include "platform/win32/LastError.h"
#include "projector/trajectory/DeviceDegrees.h"

#include <cmath>
#include <new>

namespace Quorix::Device::Projector {

namespace {

constexpr float kShortestMove = 5.0f;
// The older encoding spreads a long jump over one dark point per this many angle words.
constexpr float kOlderMoveStep = 4096.0f;
constexpr float kPi = 3.14159265358979323846f;

// Bits 24 to 27 become the low four flag bits; a non-zero second byte sets 0x10 and a non-zero
// third byte 0x20, whatever its strength. The lowest byte has no effect. 0x0200FF00 gives 0x12.
BYTE FlagsOfColour(unsigned colour) {
    BYTE flags = static_cast<BYTE>((colour >> 24) & 0x0F);
    if ((colour & 0x0000FF00) != 0) {
        flags |= 0x10;
    }
    if ((colour & 0x00FF0000) != 0) {
        flags |= 0x20;
    }
    return flags;
}

} // namespace

CTrajectory::CTrajectory(bool olderEncoding, DWORD clipMode)
    : m_olderEncoding(olderEncoding ? 1 : 0), m_clipMode(olderEncoding ? 0 : clipMode) {
    // The other header bytes stay 0 until the frame is encoded.
    m_frame[0] = olderEncoding ? kOlderCommand : kNewerCommand;
}

CTrajectory* CTrajectory::Create(bool olderEncoding, DWORD clipMode) {
    auto* trajectory = new (std::nothrow) CTrajectory(olderEncoding, clipMode);
    if (trajectory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return trajectory;
}

void CTrajectory::Clear() {
    // Old record bytes remain in the buffer, but Frame() is cut by the count; the command byte
    // survives for reuse.
    m_count = 0;
    m_openCount = 0;
}

BOOL CTrajectory::AddPoint(float phi, float theta, unsigned colour) {
    SHORT phiWord = 0;
    SHORT thetaWord = 0;
    // Both angles are converted before anything is written, so a refused point leaves the records
    // and the count as they were.
    if (m_count >= kCapacity || !WrappedWordFromDegrees(phi, phiWord) ||
        !WrappedWordFromDegrees(theta, thetaWord)) {
        return FALSE;
    }
    PointRecord::Write(MutableRecord(m_count), phiWord, FlagsOfColour(colour), thetaWord, 0);
    ++m_count;
    return TRUE;
}

BOOL CTrajectory::AddPoint(const CDevicePoint& point, unsigned colour) {
    // The detour through degrees loses nothing: a word times 45 fits a float's 24-bit mantissa, so
    // the same word comes back.
    return AddPoint(DegreesFromWord(point.GetPhi()), DegreesFromWord(point.GetTheta()), colour);
}

BOOL CTrajectory::AddMove(const CDevicePoint* from, const CDevicePoint* to) {
    if (from == nullptr || to == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const float fromPhi = from->GetPhi();
    const float fromTheta = from->GetTheta();
    const float dPhi = static_cast<float>(to->GetPhi()) - fromPhi;
    const float dTheta = static_cast<float>(to->GetTheta()) - fromTheta;
    const float d = std::sqrt(dPhi * dPhi + dTheta * dTheta);
    if (d <= kShortestMove) {
        return TRUE;
    }
    // In the older encoding a distance of 10000 gives n = 2: dark points at the start and halfway,
    // then the target, three in all. Otherwise the start and the target suffice.
    int n = 1;
    if (m_olderEncoding != 0 && d > kOlderMoveStep) {
        n = static_cast<int>(d / kOlderMoveStep);
    }
    BOOL result = TRUE;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // A refused point does not stop the loop or remove earlier ones, so FALSE can leave part
        // of the move in the list.
        result &= AddPoint(DegreesFromWord(fromPhi + dPhi * t), DegreesFromWord(fromTheta + dTheta * t), 0);
    }
    result &= AddPoint(*to, 0);
    return result;
}

BOOL CTrajectory::MoveFromLast(const CDevicePoint& point) {
    // The first path has nothing to be joined to, which counts as success.
    if (m_count == 0) {
        return TRUE;
    }
    const BYTE* last = Record(static_cast<WORD>(m_count - 1));
    CDevicePoint from;
    from.SetPhi(PointRecord::Phi(last));
    from.SetTheta(PointRecord::Theta(last));
    return AddMove(&from, &point);
}

DWORD CTrajectory::GetLength() const {
    if (m_count == 0) {
        return 0;
    }
    DWORD length = 0;
    const BYTE* record = Record(0);
    for (WORD i = 1; i < m_count; ++i, record += PointRecord::kSize) {
        length += PointRecord::Step(record, record + PointRecord::kSize);
    }
    // The loop leaves record at the last point, so this adds the step that closes the path.
    return length + PointRecord::Step(record, Record(0));
}

// The successor of the last point is point 1 here, not point 0.
float CTrajectory::GetTurnCount() const {
    // The wrap-around below reads point 1, so two points must be held.
    if (m_count < 2) {
        return 0.0f;
    }
    float previous = 0.0f;
    float total = 0.0f;
    for (WORD i = 0; i < m_count; ++i) {
        const BYTE* from = Record(i);
        const BYTE* to = Record(i + 1 < m_count ? static_cast<WORD>(i + 1) : 1);
        // A standing point has no direction; atan2(0, 0) would give 0 and count as a turn.
        if (PointRecord::SamePlace(from, to)) {
            continue;
        }
        const auto dTheta = static_cast<float>(PointRecord::Theta(to) - PointRecord::Theta(from));
        const auto dPhi = static_cast<float>(PointRecord::Phi(to) - PointRecord::Phi(from));
        const float direction = std::atan2(dTheta, dPhi) * 180.0f / kPi;
        float turn = std::fabs(direction - previous);
        // Directions run from -180 to 180, so going from 170 to -170 differs by 340 but turns only
        // 20.
        if (turn > 180.0f) {
            turn = 360.0f - turn;
        }
        if (i > 0) {
            total += turn;
        }
        previous = direction;
    }
    // A square whose fifth point repeats the first has directions 0, 90, 180, -90 and, from point
    // 4 to point 1, 0 again: four turns of 90, one full turn.
    return total / 360.0f;
}

} // namespace Quorix::Device::Projector
