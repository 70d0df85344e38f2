/*
 * Reduces a stream of reports to actions, with the last key as the only state carried between
 * calls. Reports from the projector's active local remote are only translated, and those from
 * other remotes than the steering one are dropped; neither touches the last key.
 */
#include "projector/dialogs/calibration/RemoteKeyDecoder.h"

#include <algorithm>
#include <array>

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr BYTE kReleased = 254;
constexpr BYTE kHighestKey = 42;
constexpr BYTE kHome = 5;
constexpr std::array<BYTE, 13> kHeld{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 26, 30};
constexpr std::array<BYTE, 10> kOnRelease{16, 18, 20, 32, 33, 35, 36, 37, 38, 42};

bool holds(const auto& keys, BYTE key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

LocalRemote followLocal(BYTE key) {
    if (key == 18 || key == 39) {
        return LocalRemote::LaserOff;
    }
    if (key == 34) {
        return LocalRemote::LaserOnTracking;
    }
    if ((key >= 1 && key <= 9) || key == 20) {
        return LocalRemote::LaserOn;
    }
    return LocalRemote::None;
}

} // namespace

RemoteKey RemoteKeyDecoder::Decode(DWORD focus, BYTE key, DWORD steering) {
    RemoteKey result;
    if (m_projectorLocal && focus == m_projectorAddress) {
        result.local = followLocal(key);
        return result;
    }
    if (focus != steering) {
        return result;
    }
    // Key 0 passes too and clears the last key, while 254 leaves it for the release handling
    // below: 16 then 254 yields code 16, but 16, 0, 254 yields nothing.
    if (key <= kHighestKey) {
        m_lastKey = key;
    }
    const BYTE last = m_lastKey;
    if (last == 0) {
        return result;
    }
    if (holds(kHeld, last)) {
        if (key == kReleased) {
            m_lastKey = 0;
        } else if (key != 0) {
            result.code = last;
            result.home = last == kHome;
        }
        return result;
    }
    // Keys in neither table end here as code 0 but are still forgotten on release.
    if (key == kReleased) {
        m_lastKey = 0;
        result.code = holds(kOnRelease, last) ? last : 0;
    }
    return result;
}

} // namespace Quorix::Device::Projector::Calibration
