/*
 * Turns values read from the device into control states and texts, and typed search settings into
 * the fields that are sent. The functions keep no state: the remote page's last key goes in as an
 * argument and comes back in the result, so the caller has to store it for the next code. The
 * texts are all printed through one bounded helper.
 */
#include "projector/dialogs/device/StatusRules.h"

#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogNumbers.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Quorix::Device::Projector::Status {
namespace {

constexpr int kFirstKeyButton = 1030;
constexpr BYTE kReleased = 0xFE;
constexpr BYTE kNothing = 0xFF;
// The key codes with a button on the remote control page.
constexpr std::array<BYTE, 28> kKeysWithButtons = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 16, 18,
                                                   20, 26, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42};

// Button ids are 1030 plus the key code, so key 42 is button 1072; a code outside the table, such
// as 10, has no button.
std::optional<int> buttonOf(BYTE key) {
    if (std::find(kKeysWithButtons.begin(), kKeysWithButtons.end(), key) == kKeysWithButtons.end()) {
        return std::nullopt;
    }
    return kFirstKeyButton + key;
}

template <class... Values> std::u16string printed(const char* format, Values... values) {
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the length the full text would have had, so it is capped at the 127
    // characters the buffer holds; a negative result gives an empty text.
    const std::size_t length =
        n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1);
    return std::u16string(buffer, buffer + length);
}

} // namespace

// With last 5 and key 7 the result is unlight 1035, light 1037 and last 7. A repeated key names
// the same button in both, so the caller must unlight before it lights.
KeyLights NextKeyLights(BYTE last, BYTE key) {
    KeyLights out;
    out.last = last;
    // Checked before the unlighting, so these codes leave the lit button and the last key alone.
    if (key == 0 || key == kNothing) {
        return out;
    }
    if (last != 0) {
        out.unlight = buttonOf(last);
    }
    if (key == kReleased) {
        out.last = 0;
        return out;
    }
    out.last = key;
    out.pressed = true;
    out.light = buttonOf(key);
    return out;
}

TrackingInputs EnabledInputs(bool f, unsigned firmware) {
    // The caption follows the inputs: Start while they can be edited, Stop while a search runs.
    return TrackingInputs{f, f && firmware > 212, f && firmware > 214, f ? u"Start" : u"Stop"};
}

TrackingStart ComposeTrackingStart(const TypedTracking& typed) {
    using Calibration::Saturated;
    using Calibration::TypedNumber;
    TrackingStart out;
    out.phi = static_cast<float>(TypedNumber(typed.phi));
    out.theta = static_cast<float>(TypedNumber(typed.theta));
    out.radius = static_cast<float>(TypedNumber(typed.radius));
    out.timeout = static_cast<WORD>(std::min<UINT>(typed.timeout, 0xFFFF));
    // A list without a selection reports -1, which becomes 255 here.
    out.colour = static_cast<BYTE>(typed.colour);
    out.filter = static_cast<BYTE>(std::min<UINT>(typed.filter, 0xFF));
    // Clamping before scaling keeps the result within a byte: 50 percent gives 12750 / 100 = 127,
    // and 100 percent gives 255.
    out.intensity = static_cast<BYTE>(std::min<UINT>(typed.intensity, 100) * 255 / 100);
    out.factor = static_cast<BYTE>(std::min<UINT>(typed.factor, 0xFF));
    out.samples = static_cast<WORD>(std::min<UINT>(typed.samples, 0xFFFF));
    out.mode = static_cast<BYTE>(typed.mode);
    return out;
}

MainboardGates GatesOf(BYTE version) {
    return MainboardGates{version >= 0x20, version >= 0x30, version >= 0x33};
}

WPARAM SystemErrorCheck(BYTE systemError) {
    return systemError == 1 ? BST_INDETERMINATE : systemError == 2 ? BST_UNCHECKED : BST_CHECKED;
}

std::u16string ModificationText(const SYSTEMTIME& t) {
    return printed("%04u/%02u/%02u %02u:%02u:%02u", unsigned{t.wYear}, unsigned{t.wMonth}, unsigned{t.wDay},
                   unsigned{t.wHour}, unsigned{t.wMinute}, unsigned{t.wSecond});
}

std::u16string MainboardVersionText(BYTE version) {
    // Each half of the byte prints as a decimal number: 0x33 is 3.3 and 0x2A is 2.10.
    return printed("%u.%u", unsigned{version} / 16, unsigned{version} % 16);
}

std::u16string MeanAndNowText(double first, double second) {
    return printed("%.2f (%.2f)", first, second);
}

std::u16string TwoDecimalsText(double value) {
    return printed("%.2f", value);
}

std::u16string VoltageText(DWORD c, DWORD b, DWORD a) {
    return printed("%.1f,%.1f (%.1f)", c * 0.001, b * 0.001, a * 0.001);
}

std::u16string ChecksumText(DWORD checksum) {
    return printed("%08X", static_cast<unsigned>(checksum));
}

std::u16string AngleText(double degrees) {
    return printed("%.3f", degrees);
}

} // namespace Quorix::Device::Projector::Status
