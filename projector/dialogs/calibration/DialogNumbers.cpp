/*
 * Converts between the dialogs' UTF-16 texts and numbers, status bytes and projector text. Reading
 * never fails: unusable input becomes 0 and out-of-range values are clamped.
 */
#include "projector/dialogs/calibration/DialogNumbers.h"

#include "platform/win32/TextConversion.h"
#include "projector/calibration/ProfileValues.h"

#include <algorithm>
#include <cstdio>

namespace Quorix::Device::Projector::Calibration {

namespace {
constexpr std::size_t kFigureTextLimit = 128;
} // namespace

double TypedNumber(std::u16string_view text) {
    const double value = NumberFromText(text);
    return std::isfinite(value) ? value : 0.0;
}

WORD TypedTimeout(std::u16string_view text) {
    // "-5" gives 0, "12.9" gives 12 and "70000" gives 65535.
    return Saturated<WORD>(TypedNumber(text));
}

std::u16string Formatted(const char* format, double value) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    // snprintf returns the length it wanted to write, so it is capped at the 511 characters
    // stored; an error gives an empty text.
    return tvx::Utf8ToUtf16(
        std::string_view(buffer, n < 0 ? 0 : std::min<std::size_t>(n, sizeof buffer - 1)));
}

std::u16string StatusText(BYTE status) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(status));
    return tvx::Utf8ToUtf16(buffer);
}

std::string FigureText(std::u16string_view name) {
    std::string bytes = tvx::Utf16ToCp1252(name);
    // Cut after the conversion, so the limit counts bytes; Windows-1252 has one byte per
    // character, so none is split.
    if (bytes.size() > kFigureTextLimit) {
        bytes.resize(kFigureTextLimit);
    }
    return bytes;
}

} // namespace Quorix::Device::Projector::Calibration
