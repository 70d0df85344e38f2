// The status pages' rules between the device's records and what their controls show and send.
#pragma once

#include "platform/win32/WinBase.h"
#include "platform/win32/WinTypes.h"

#include <optional>
#include <string>

namespace Quorix::Device::Projector::Status {

// Remote control page: what one reported key code does to the lit key buttons.
struct KeyLights {
    std::optional<int> unlight; // the button to un-light
    std::optional<int> light;   // the button to light
    BYTE last = 0;              // the key code kept as the last key (0: none)
    bool pressed = false;       // a key press: the focus value and the code are shown
};
// 0xFE releases the last key, 1 to 0xFD press a key (moving the light to its button), 0 and 0xFF
// change nothing. A code without a button on the page lights nothing.
KeyLights NextKeyLights(BYTE last, BYTE key);

// Target tracking page: which inputs a person may use while no search runs (f) or while one runs.
struct TrackingInputs {
    bool angles = false;          // 1101, 1102, 1104, 1105
    bool colourAndFilter = false; // 1001, 1106: from firmware 213
    bool extended = false;        // 1107, 1108, 1109, 1002: from firmware 215
    const char16_t* button = u""; // 1031
};
TrackingInputs EnabledInputs(bool f, unsigned firmware);

// The search start's fields as typed (numbers as GetDlgItemInt reads them) and as sent: intensity
// clamped to 0..100 percent, then x 255 / 100; factor and filter clamped to 0..255; time-out and
// samples to 0..65535; the lists' indexes as they stand.
struct TypedTracking {
    std::u16string phi, theta, radius;
    UINT timeout = 0, filter = 0, factor = 0, samples = 0, intensity = 0;
    LRESULT colour = 0, mode = 0;
};
struct TrackingStart {
    float phi = 0, theta = 0, radius = 0;
    WORD timeout = 0;
    BYTE colour = 0, filter = 0, intensity = 0, factor = 0;
    WORD samples = 0;
    BYTE mode = 0;
};
TrackingStart ComposeTrackingStart(const TypedTracking& typed);

// Mainboard page: what a version byte shows.
struct MainboardGates {
    bool sensors = false;  // from 0x20: everything but the colours and currents
    bool colours = false;  // from 0x30: RED and GREEN
    bool currents = false; // from 0x33: the two currents
};
MainboardGates GatesOf(BYTE version);
// The "OK" box of a system error state: 1 indeterminate, 2 unchecked, anything else checked.
WPARAM SystemErrorCheck(BYTE systemError);

// Texts the pages fill in.
std::u16string ModificationText(const SYSTEMTIME& time);    // "%04u/%02u/%02u %02u:%02u:%02u"
std::u16string MainboardVersionText(BYTE version);          // "%u.%u", v / 16 and v mod 16
std::u16string MeanAndNowText(double first, double second); // "%.2f (%.2f)"
std::u16string TwoDecimalsText(double value);               // "%.2f"
std::u16string VoltageText(DWORD c, DWORD b, DWORD a);      // "%.1f,%.1f (%.1f)" in volts of mV
std::u16string ChecksumText(DWORD checksum);                // "%08X"
std::u16string AngleText(double degrees);                   // "%.3f"

} // namespace Quorix::Device::Projector::Status
