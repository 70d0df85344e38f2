// The aim of the perform dialog's target figure and the ladders its keys climb: the angles move by
// the step in the direction of the last key, turned with the figure's rotation; the radius moves in
// hundredths of a degree; the step doubles and halves; the rotation runs through 0, 90, 180, 270.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Calibration {

struct FigureAim {
    float phi = 0.0F;    // degrees
    float theta = 0.0F;  // degrees
    float radius = 0.5F; // degrees
    float step = 1.0F;   // degrees
};

// Moves phi and theta by the step in the direction of the key (keypad layout 1 2 3 / 4 5 6 / 7 8 9)
// as seen through the rotation index (0..3 for 0°, 90°, 180°, 270°), within ±(maxAngle − radius);
// a negative limit counts as 0. Other keys leave the aim.
void MoveReticle(FigureAim& aim, BYTE key, int rotation, float maxAngle);

// The radius one rung larger or smaller: 0.01° steps up to 0.10°, 0.05° steps above, between 0.01°
// and the first rung at or above 50°. The radius is stored in hundredths either way; true when changed.
bool ChangeRadius(float& radius, bool larger);

// The step doubled while below 16, or halved while at least 0.0001; true when changed.
bool ChangeStepSize(float& step, bool larger);

// The rotation entry before (F2) or after (F7) index among the four, wrapping around.
int PreviousRotation(int index);
int NextRotation(int index);

} // namespace Quorix::Device::Projector::Calibration
