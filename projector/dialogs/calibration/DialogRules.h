// Small rules of the calibration dialogs, each on its own.
#pragma once

#include "platform/win32/WinTypes.h"

#include <array>
#include <string>

namespace Quorix::Device::Projector::Calibration {

// After a fit a point keeps its tracked angles when its status has the on-target, valid and finished
// bits (a successful tracking); every other point shows the angles the pose predicts.
bool KeepsTrackedAngles(BYTE status);

// A run that tracks every target again may start once this many points are measured in range.
inline constexpr unsigned kPointsForRun = 4;

// The texts of a group of three edits as the dialog showed them. A group is stored only when one of
// its texts was changed; one left alone counts as accepted, so that values shown rounded are not
// written back rounded.
class ShownGroup {
public:
    using Texts = std::array<std::u16string, 3>;
    void Show(Texts texts) { m_shown = std::move(texts); }
    bool ChangedIn(const Texts& now) const { return now != m_shown; }

private:
    Texts m_shown;
};

// The plane's rotation angle as stored: the C remainder by 360, keeping the sign.
double PlaneAngle(double degrees);

} // namespace Quorix::Device::Projector::Calibration
