/*
 * Turns measured angles from text into numbers, back into text, and into the byte layout of a
 * tracking record. ParseAngles accepts the whole text or nothing, and it lets only finite angles
 * through, which the integer conversion behind FoundRecord depends on. The 17 digits written by
 * FormatAngleLine are enough for a double to come back unchanged when the line is parsed again.
 */
#include "tools/projector-calibrate/AnglesFile.h"

#include "platform/win32/PrintfFormat.h"
#include "projector/calibration/ProfileValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace CalibrateTool {
namespace {

using Quorix::Device::Projector::Tracking::CPoint;

constexpr BYTE kFoundStatus = 0x0D; // on target, valid, finished
// A word is 90 / 65536 degree, so a degree is about 728.18 words or 186413.5 fractions of 1/256
// word.
constexpr double kFractionsPerDegree = 65536.0 / 90.0 * 256.0;
// Byte offsets of the tracking state: status, PHI word (high byte first), THETA word, then the two
// signed fraction bytes.
constexpr std::size_t kPhiWordByte = 1;
constexpr std::size_t kThetaWordByte = 3;
constexpr std::size_t kPhiFractionByte = 5;
constexpr std::size_t kThetaFractionByte = 6;

// For 1 degree: 186413.5 rounds to 186414 fractions, the word is (186414 + 128) >> 8 = 728 (bytes
// 02 D8) and the fraction is 186414 - 728 * 256 = 46. The angle must not be NaN, which the clamp
// would pass on to the integer conversion.
void StoreAngle(BYTE* data, std::size_t wordByte, std::size_t fractionByte, double degrees) {
    // Rounded to 1/256 word; a word beyond the 16-bit range is held at its bound.
    const double fractions =
        std::round(std::clamp(degrees * kFractionsPerDegree, -32768.0 * 256, 32767.0 * 256));
    const auto n = static_cast<std::int64_t>(fractions);
    // Adding 128 before the shift picks the nearest word instead of the one below, which keeps the
    // remainder within the signed byte, -128 to 127.
    const std::int64_t word = std::clamp<std::int64_t>((n + 128) >> 8, -32768, 32767);
    const std::int64_t fraction = std::clamp<std::int64_t>(n - 256 * word, -128, 127);
    const auto bits = static_cast<WORD>(static_cast<SHORT>(word));
    data[wordByte] = static_cast<BYTE>(bits >> 8);
    data[wordByte + 1] = static_cast<BYTE>(bits);
    data[fractionByte] = static_cast<BYTE>(static_cast<signed char>(fraction));
}

// A whole number (strtod's form, nothing else in text); nothing for anything else.
std::optional<double> ParseNumber(std::string_view text) {
    double value = 0.0;
    const std::size_t taken = Quorix::Device::Projector::Calibration::ParseLeadingNumber(text, value);
    // Testing taken first also covers empty text, so front() has a character to read. Text after
    // the number, as in "3.5x", makes taken fall short of the size.
    if (taken == 0 || taken != text.size() || text.front() == ' ' || text.front() == '\t') {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::vector<AngleLine>> ParseAngles(std::string_view text, std::string& error) {
    std::vector<AngleLine> lines;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before any line is skipped, so the number in an error matches what an editor
        // shows.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The blank test comes first because front() needs a non-empty line.
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') {
            continue;
        }
        const std::size_t tab1 = line.find('\t');
        // Without a first tab the search must not run: npos + 1 wraps to 0 and would search from
        // the start of the line.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        std::optional<double> phi, theta;
        if (tab2 != std::string_view::npos) {
            phi = ParseNumber(line.substr(tab1 + 1, tab2 - tab1 - 1));
            // Takes everything after the second tab, so a third tab ends up in the number text and
            // makes the line bad.
            theta = ParseNumber(line.substr(tab2 + 1));
        }
        // A tab at position 0 means an empty name. The presence tests stand before the
        // dereferences.
        if (tab1 == 0 || !phi || !theta || !std::isfinite(*phi) || !std::isfinite(*theta)) {
            error =
                "line " + std::to_string(number) + ": expected NAME<TAB>PHI<TAB>THETA with finite numbers";
            return std::nullopt;
        }
        lines.push_back({std::string(line.substr(0, tab1)), *phi, *theta});
    }
    return lines;
}

std::string FormatAngleLine(const AngleLine& line) {
    return line.name + tvx::FormatPrintf("\t%.17g\t%.17g\n", line.phi, line.theta);
}

CPoint FoundRecord(double phi, double theta) {
    CPoint record;
    BYTE* data = record.GetData();
    data[0] = kFoundStatus;
    StoreAngle(data, kPhiWordByte, kPhiFractionByte, phi);
    StoreAngle(data, kThetaWordByte, kThetaFractionByte, theta);
    return record;
}

} // namespace CalibrateTool
