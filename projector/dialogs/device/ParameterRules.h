// The parameter page's rules between the parameter set's values and its fields. Decimal fields hold
// whole units (intensity in hundredths of a percent, offsets in ten-thousandths of a degree, the
// limit in hundredths of a degree): a field shows its units, a typed number is clamped to the field's
// range and taken to the nearest unit, so that an untouched field reads back as the units it shows.
#pragma once

#include "platform/win32/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace Quorix::Device::Projector::Properties {

enum class DecimalField { Intensity, OffsetPhi, OffsetTheta, Limit };

// The units a device value shows as: the intensity's "%.2f" of raw x 100 / maximum read back in
// hundredths; offsets x 10000 and the limit x 100 (to 16 bits), truncated.
LONG IntensityUnits(LONG raw, DWORD maximum);
LONG OffsetUnits(double degrees);
LONG LimitUnits(double degrees);

// The field's text for its units ("%.2f", "%.4f", "%.2f").
std::u16string ShownText(DecimalField field, LONG units);
// The field's text after leaving it: the typed number clamped (0..100, -10..10, 0..45) and written
// as "%.2lf", "%.3lf", "%.2lf".
std::u16string LeftText(DecimalField field, std::u16string_view typed);
// The typed number clamped, in units rounded to nearest.
LONG TypedUnits(DecimalField field, std::u16string_view typed);

// The raw intensity written for units: maximum x units x 0.0001, truncated, where the maximum is
// 0x444444 above firmware 212 and 4095 up to it.
DWORD IntensityRaw(LONG units, unsigned firmware);
// Degrees of offset and limit units (divided, so that -75000 is -7.5 exactly).
double OffsetDegrees(LONG units);
double LimitDegrees(LONG units);

// Integer fields: the largest number each takes (address 127, local remote 15, temperature 46,
// threshold 24); others are not limited.
UINT LeftInteger(int id, UINT typed);

// Temperature (firmware above 212): a set point of 47 or more means no regulation by the DSP.
struct TemperatureView {
    bool regulated = false;    // DSP box checked, field enabled in edit mode
    std::optional<UINT> shown; // the field's number; empty field when none
};
TemperatureView TemperatureOf(LONG setPoint);
// The set point apply writes: the field's low 8 bits when the DSP box is checked, else 47.
DWORD TemperatureToWrite(bool dspChecked, UINT typed);

// Baud-rate list: entry n is 115200 x 2^n (n 0 to 3); another rate selects nothing (-1).
int BaudEntryOf(DWORD baud);
DWORD BaudOfEntry(int entry);

} // namespace Quorix::Device::Projector::Properties
