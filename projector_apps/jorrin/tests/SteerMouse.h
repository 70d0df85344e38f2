// The person's mouse in the beam-steer dialog's area, aimed by device angles.
#pragma once

#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/jorrin/JorrinIds.h"

#include <cmath>
#include <string>

namespace JorrinTest {

// The mouse in the area at the pixel that steers to (theta, phi) without Control.
inline tvx::DialogDriver::Step SteerMouse(std::string name, tvx::driver::MouseAction action, int theta,
                                          int phi) {
    return tvx::DialogDriver::Do(std::move(name), [=](tvx::driver::PersonActions& dialog) {
        RECT area{};
        GetClientRect(GetDlgItem(dialog.Dialog(), IDC_MOUSE_AREA), &area);
        // Half a degree beyond the whole angle, away from zero, so that truncation gives it back.
        const auto away = [](int angle) { return angle + (angle < 0 ? -0.5 : 0.5); };
        const int x = area.right / 2 + static_cast<int>(std::lround(away(theta) * area.right / 66.0));
        const int y = area.bottom / 2 + static_cast<int>(std::lround(away(phi) * area.bottom / 66.0));
        return dialog.Mouse(IDC_MOUSE_AREA, action, x, y);
    });
}

} // namespace JorrinTest
