// What every trajectory must keep, whatever the input: at most 10,000 points, and an encoded copy
// whose length field matches its points and whose checksum holds. A broken promise aborts.
#pragma once

#include "projector/trajectory/CTrajectory.h"

#include <cstdlib>

namespace Quorix::Device::Projector::Fuzz {

inline void CheckResult(BOOL result) {
    if (result != FALSE && result != TRUE) {
        std::abort();
    }
}

// Clones, encodes with timing and checks the frame; the copy is released.
inline void CheckFrame(const CTrajectory& trajectory, BYTE timing) {
    if (trajectory.GetCount() > CTrajectory::kCapacity || trajectory.GetOpenCount() > trajectory.GetCount()) {
        std::abort();
    }
    auto* copy = static_cast<CTrajectory*>(trajectory.CloneForProjection());
    if (copy == nullptr) {
        return; // the closing move did not fit
    }
    copy->Encode(timing);
    const std::span<const BYTE> frame = copy->Frame();
    BYTE sum = 0;
    for (const BYTE byte : frame.subspan(3)) {
        sum = static_cast<BYTE>(sum + byte);
    }
    if (sum != 0 || static_cast<std::size_t>(frame[1] << 8 | frame[2]) + 3 != frame.size() ||
        copy->GetCount() > CTrajectory::kCapacity) {
        std::abort();
    }
    copy->Release();
}

} // namespace Quorix::Device::Projector::Fuzz
