/*
 * Writes and reads the text form of a part. The Append functions add to the caller's string; Read
 * cuts a text into lines, tries each as colour, intensity, point and item header in that order,
 * and hands segments to the sink as they arise. Between lines it keeps only the last point, the
 * colour and the colour word, so nothing is undone when a later line is bad: such lines are
 * counted and reading goes on.
 */
#include "projector_apps/jorrin/PartFile.h"

#include "platform/rudave/StringHelper.h"
#include "projector_apps/jorrin/ColourWord.h"

#include <charconv>
#include <cmath>

namespace Jorrin::PartFile {
namespace {

constexpr std::string_view kColourPrefix = "Color ";
constexpr std::string_view kIntensityPrefix = "Intensity Percent ";

// "%f": fixed, six decimals (the same digits for every finite value).
void appendNumber(std::string& out, double value) {
    // The longest finite double needs a sign, 309 digits, a point and six decimals, 317
    // characters, so the conversion cannot run out of room.
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    out.append(digits, result.ptr);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool startsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// The colour named after the line's first character; 0 when none is.
int colourIn(std::string_view line) {
    // The line must not be empty, or substr throws; Read calls this only after matching the colour
    // prefix. The search minds case and tries Red first, so "Color Green Red" is red.
    const std::string_view rest = line.substr(1);
    if (rest.find("Red") != std::string_view::npos) {
        return kRed;
    }
    if (rest.find("Green") != std::string_view::npos) {
        return kGreen;
    }
    return rest.find("Yellow") != std::string_view::npos ? kYellow : 0;
}

} // namespace

void AppendPoint(std::string& out, const Point& point) {
    appendNumber(out, point.x);
    out += "  ";
    appendNumber(out, point.y);
    out += "  ";
    appendNumber(out, point.z);
    out += "\r\n";
}

void AppendItemHeader(std::string& out, const CString& partName, int item, int colour,
                      double intensityPercent) {
    CString line;
    // Colour must come before intensity: Read goes back to full level at a named colour, so in the
    // reverse order the level would be lost.
    line.Format("%s-ply %d\r\nColor %s\r\nIntensity Percent %f\r\n", partName.GetString(), item,
                ColourName(colour), intensityPercent);
    out += line.str();
}

bool ParsePoint(std::string_view line, Point& point) {
    // Collected here first, so the caller's point changes only when the whole line is good.
    double values[3];
    std::size_t at = 0;
    for (double& value : values) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        const char* first = line.data() + at;
        const auto [end, error] = std::from_chars(first, line.data() + line.size(), value);
        // from_chars reads "inf" and "nan" as numbers; the second test turns them away.
        if (error != std::errc() || !std::isfinite(value)) {
            return false;
        }
        at = static_cast<std::size_t>(end - line.data());
        if (at < line.size() && !isBlank(line[at])) {
            return false; // "1x" or "1,5": not a number field
        }
    }
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    if (at != line.size()) {
        return false;
    }
    point = {values[0], values[1], values[2]};
    return true;
}

ReadSummary Read(std::string_view text, Sink& sink) {
    ReadSummary summary;
    int colour = 0;
    DWORD word = 0;
    bool chainStarted = false;
    Point previous;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        const std::string_view line = text.substr(start, end - start);
        // CR LF counts as one line end. On a last line without an end, start becomes one more than
        // the size, which ends the loop.
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        if (line.empty()) {
            continue;
        }
        Point point;
        if (startsWith(line, kColourPrefix)) {
            // An unknown colour name keeps the colour and level in force, yet the chain still
            // breaks and the line is not counted as ignored.
            if (const int named = colourIn(line); named != 0) {
                colour = named;
                word = ColourWord(colour, 100.0);
            }
            chainStarted = false;
        } else if (startsWith(line, kIntensityPrefix)) {
            double value = 0.0;
            // An unreadable level changes nothing: the next point still joins the chain.
            if (!StringHelper::ReadDouble(CString(line.substr(kIntensityPrefix.size())), value)) {
                ++summary.ignoredLines;
                continue;
            }
            value = std::fmin(100.0, std::fmax(0.0, StringHelper::AdjustDoubleForRounding(value)));
            sink.Intensity(value);
            word = ColourWord(colour == 0 ? kGreen : colour, value);
            chainStarted = false;
        } else if (ParsePoint(line, point)) {
            // The first point of a chain only marks its start: three points in a row make two
            // segments, a lone point none.
            if (chainStarted) {
                sink.Segment(previous, point, word);
                ++summary.segments;
            }
            previous = point;
            chainStarted = true;
        } else if (line.find("ply", 1) != std::string_view::npos) {
            chainStarted = false;
        } else {
            // The opening line "KST Part File" ends up here, so a count of one is normal for a
            // good file.
            ++summary.ignoredLines;
        }
    }
    return summary;
}

} // namespace Jorrin::PartFile
