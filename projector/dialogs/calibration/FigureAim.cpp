/*
 * Computes the next aim, radius, step or rotation from the current one, without touching the
 * dialog or the device. A key is first split into screen directions, which the rotation then maps
 * to phi and theta.
 */
#include "projector/dialogs/calibration/FigureAim.h"

#include "projector/dialogs/calibration/DialogNumbers.h"

#include <algorithm>

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr int kRotations = 4;

// The four directions a key can point in, seen on the keypad.
struct Directions {
    bool right;
    bool left;
    bool up;
    bool down;
};

// Corner keys set two directions, so key 3 moves both angles; key 5 sets none.
Directions directionsOf(BYTE key) {
    return Directions{key == 3 || key == 6 || key == 9, key == 1 || key == 4 || key == 7,
                      key == 1 || key == 2 || key == 3, key == 7 || key == 8 || key == 9};
}

} // namespace

void MoveReticle(FigureAim& aim, BYTE key, int rotation, float maxAngle) {
    // Key 6 (right) raises phi at rotation 0, raises theta at 1, lowers phi at 2 and lowers theta
    // at 3.
    const Directions d = directionsOf(key);
    // For each rotation the direction that increases phi, decreases phi, increases and decreases theta.
    const bool moves[kRotations][4] = {
        {d.right, d.left, d.up, d.down},
        {d.down, d.up, d.right, d.left},
        {d.left, d.right, d.down, d.up},
        {d.up, d.down, d.left, d.right},
    };
    if (rotation < 0 || rotation >= kRotations) {
        return;
    }
    // Keeps the whole search circle inside the range: 30 with radius 0.5 leaves 29.5. A radius
    // above maxAngle pins the moved angle to 0.
    const float limit = std::max(0.0F, maxAngle - aim.radius);
    const bool* m = moves[rotation];
    if (m[0]) {
        aim.phi = std::min(limit, aim.phi + aim.step);
    }
    if (m[1]) {
        aim.phi = std::max(-limit, aim.phi - aim.step);
    }
    if (m[2]) {
        aim.theta = std::min(limit, aim.theta + aim.step);
    }
    if (m[3]) {
        aim.theta = std::max(-limit, aim.theta - aim.step);
    }
}

bool ChangeRadius(float& radius, bool larger) {
    // Works in whole hundredths; adding 0.5 before the cut rounds away float error, so repeated
    // presses do not drift.
    const WORD before = Saturated<WORD>(static_cast<double>(radius) * 100.0 + 0.5);
    int r = before;
    if (larger) {
        // 0.09 goes to 0.10, then to 0.15; downwards 0.15 goes to 0.10, then to 0.09.
        r = r < 10 ? r + 1 : r < 5000 ? r + 5 : r;
    } else {
        r = r > 10 ? r - 5 : r > 1 ? r - 1 : r;
    }
    radius = static_cast<float>(r * 0.01);
    return r != before;
}

bool ChangeStepSize(float& step, bool larger) {
    if (larger && step < 16.0F) {
        step *= 2.0F;
        return true;
    }
    // Starting from 1, the last halving takes about 0.00012 to 0.00006, where the ladder ends.
    if (!larger && step >= 0.0001F) {
        step /= 2.0F;
        return true;
    }
    return false;
}

int PreviousRotation(int index) {
    return index <= 0 ? kRotations - 1 : index - 1;
}

int NextRotation(int index) {
    return index >= kRotations - 1 ? 0 : index + 1;
}

} // namespace Quorix::Device::Projector::Calibration
