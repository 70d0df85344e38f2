/*
 * Converts parameter values to whole units, units to field text, and typed text back to units or
 * raw device values. The decimal fields share one rule per kind of value, so a number is read back
 * with the same scale it was shown with. Nothing here keeps state, and the results depend on the
 * arguments and the constants alone.
 */
#include "projector/dialogs/device/ParameterRules.h"

#include "projector/dialogs/calibration/DialogNumbers.h"

#include <algorithm>
#include <cmath>

namespace Quorix::Device::Projector::Properties {
namespace {

using Calibration::Formatted;
using Calibration::Saturated;
using Calibration::TypedNumber;

// Showing and leaving have separate formats because an offset is shown with four decimals but
// rewritten with three: 1.23456 typed becomes 1.235.
struct Rule {
    double low;
    double high;
    double unitsPerValue;
    const char* shown;
    const char* left;
};

const Rule& ruleOf(DecimalField field) {
    static constexpr Rule kIntensity{0, 100, 100, "%.2f", "%.2lf"};
    static constexpr Rule kOffset{-10, 10, 10000, "%.4f", "%.3lf"};
    static constexpr Rule kLimit{0, 45, 100, "%.2f", "%.2lf"};
    switch (field) {
    case DecimalField::Intensity:
        return kIntensity;
    case DecimalField::Limit:
        return kLimit;
    // Both offsets, phi and theta, share this rule.
    default:
        return kOffset;
    }
}

double clamped(DecimalField field, std::u16string_view typed) {
    const Rule& rule = ruleOf(field);
    return std::clamp(TypedNumber(typed), rule.low, rule.high);
}

constexpr DWORD kNewerMaximum = 0x444444;
constexpr DWORD kOlderMaximum = 4095;
constexpr DWORD kUnregulated = 47;
constexpr DWORD kLowestBaud = 115200;
constexpr int kBaudEntries = 4;

} // namespace

LONG IntensityUnits(LONG raw, DWORD maximum) {
    if (maximum == 0) {
        return 0;
    }
    // Going through the text makes the units match the two decimals on screen: raw 2048 of 4095 is
    // 50.0122, shown as 50.01, which gives 5001.
    const std::u16string shown = Formatted("%.2f", raw * 10000.0 / maximum * 0.01);
    return static_cast<LONG>(std::lround(TypedNumber(shown) * 100));
}

LONG OffsetUnits(double degrees) {
    return Saturated<LONG>(degrees * 10000);
}

LONG LimitUnits(double degrees) {
    // The cast keeps the low 16 bits, so a negative limit wraps: -1 degree gives -100 and then
    // 65436.
    return static_cast<WORD>(Saturated<LONG>(degrees * 100));
}

std::u16string ShownText(DecimalField field, LONG units) {
    const Rule& rule = ruleOf(field);
    return Formatted(rule.shown, units / rule.unitsPerValue);
}

std::u16string LeftText(DecimalField field, std::u16string_view typed) {
    return Formatted(ruleOf(field).left, clamped(field, typed));
}

LONG TypedUnits(DecimalField field, std::u16string_view typed) {
    return static_cast<LONG>(std::lround(clamped(field, typed) * ruleOf(field).unitsPerValue));
}

DWORD IntensityRaw(LONG units, unsigned firmware) {
    const DWORD maximum = firmware > 212 ? kNewerMaximum : kOlderMaximum;
    // At firmware 212, 5000 units give 4095 x 0.5 = 2047.5, written as 2047.
    return Saturated<DWORD>(maximum * static_cast<double>(units) * 0.0001);
}

double OffsetDegrees(LONG units) {
    return units / 10000.0;
}

double LimitDegrees(LONG units) {
    return units / 100.0;
}

UINT LeftInteger(int id, UINT typed) {
    switch (id) {
    case 1101:
        return std::min(typed, 127U);
    case 1110:
        return std::min(typed, 15U);
    case 1111:
        return std::min(typed, 46U);
    case 1113:
        return std::min(typed, 24U);
    default:
        return typed;
    }
}

TemperatureView TemperatureOf(LONG setPoint) {
    const LONG t = std::min<LONG>(setPoint, kUnregulated);
    if (t >= static_cast<LONG>(kUnregulated)) {
        return {};
    }
    // A set point below zero still counts as regulated and is shown as 0.
    return TemperatureView{true, static_cast<UINT>(std::max<LONG>(t, 0))};
}

DWORD TemperatureToWrite(bool dspChecked, UINT typed) {
    return dspChecked ? (typed & 0xFFU) : kUnregulated;
}

int BaudEntryOf(DWORD baud) {
    for (int entry = 0; entry < kBaudEntries; ++entry) {
        if (BaudOfEntry(entry) == baud) {
            return entry;
        }
    }
    return -1;
}

DWORD BaudOfEntry(int entry) {
    // The entry must not be negative, so the -1 of BaudEntryOf has to be caught before it gets
    // here.
    return kLowestBaud << entry;
}

} // namespace Quorix::Device::Projector::Properties
