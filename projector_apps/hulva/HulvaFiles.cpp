/*
 * Builds and parses the text exchanged with the component and the host, without opening a file
 * itself. The readers share one path: words splits a line, number converts a word, and fields or
 * three demand the count a line needs. A line that does not fit yields an empty optional or
 * unreadable, so callers must test the result before using it.
 */
#include "projector_apps/hulva/HulvaFiles.h"

#include "platform/rudave/StringHelper.h"
#include "projector_apps/hulva/HulvaApp.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace hulva {
namespace {

constexpr double kSingular = 1e-12;

// The words are views into the line, so they are valid only while its text lives. Carriage returns
// count as separators, so a CR left at the end of a line does no harm.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r\n", at)) != std::string_view::npos) {
        // The last word has no separator after it; the search then gives npos, which min turns
        // into the line's size.
        const std::size_t end = std::min(line.find_first_of(" \t\r\n", at), line.size());
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

bool number(std::string_view word, double& value) {
    // from_chars does not accept a leading plus, so it is removed; a lone "+" stays and fails.
    if (word.size() > 1 && word.front() == '+') {
        word.remove_prefix(1);
    }
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used, so "1.5x" fails, and the finite test refuses "inf" and "nan",
    // which from_chars accepts.
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// The name and the `count` numbers after it, or false.
bool fields(std::string_view line, std::size_t count, std::string_view& name, double* values) {
    const std::vector<std::string_view> all = words(line);
    if (all.size() < count + 1 || all[0].size() > kMaxNameLength) {
        return false;
    }
    name = all[0];
    for (std::size_t i = 0; i < count; ++i) {
        // A failure leaves the earlier values already written, so the array counts only after
        // true.
        if (!number(all[i + 1], values[i])) {
            return false;
        }
    }
    return true;
}

// Three finite numbers of a line.
bool three(std::string_view line, double* values) {
    const std::vector<std::string_view> all = words(line);
    if (all.size() < 3) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!number(all[i], values[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string TargetLine(int number, double beamX, double beamY, const Vector& position) {
    char line[512];
    // With number 1, beam 0.5 and 0.25 and position 10, 20, 30 this gives "1 0.500000 0.250000
    // 10.000000 20.000000 30.000000".
    std::snprintf(line, sizeof line, "%d %f %f %f %f %f", number, beamX, beamY, position.x, position.y,
                  position.z);
    return line;
}

FirstLine CheckFirstLine(std::string_view line) {
    std::string_view name;
    double values[5];
    // The longer form is tried first because extra words are ignored: a six-field line would also
    // pass the four-field test. "P1 1 2 3 4" has too few for a target and is a host export.
    if (fields(line, 5, name, values)) {
        return FirstLine::target;
    }
    return fields(line, 3, name, values) ? FirstLine::hostExport : FirstLine::unreadable;
}

std::optional<ExportPoint> ParseExportLine(std::string_view line) {
    std::string_view name;
    double values[3];
    if (!fields(line, 3, name, values)) {
        return std::nullopt;
    }
    return ExportPoint{CString(name), Vector(values[0], values[1], values[2])};
}

bool IsTargetFiller(const ExportPoint& point) {
    // Both tests are needed, so a point named "0" elsewhere, or another name at the origin, is
    // kept as a real point.
    return StringHelper::NameCompare(point.name, "0") && point.position.Length() == 0.0;
}

CString TransformsPath(const CString& targetFile) {
    CString path = kTransformsFolder;
    path += StringHelper::ExtractBasenameFromPath(targetFile).str();
    path += ".transforms2.sdk.txt";
    return path;
}

std::optional<Transform> ParseTransforms(std::string_view text) {
    std::array<std::string_view, 5> lines;
    std::size_t count = 0;
    while (count < lines.size() && !text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a line feed, end is npos and substr takes the rest, so the fifth line needs no
        // line end. Text after it is not read.
        lines[count++] = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    if (count < lines.size()) {
        return std::nullopt;
    }
    double r[3][3];
    double t[3];
    for (int row = 0; row < 3; ++row) {
        if (!three(lines[static_cast<std::size_t>(row + 1)], r[row])) {
            return std::nullopt;
        }
    }
    if (!three(lines[4], t)) {
        return std::nullopt;
    }
    const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                       r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                       r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    // The negated comparison also refuses a determinant that is not a number, which overflowing
    // products can give.
    if (!(std::fabs(det) >= kSingular)) {
        return std::nullopt;
    }
    Transform transform;
    // The file gives rows but SetRotation receives columns: rows "0 -1 0", "1 0 0", "0 0 1" pass
    // (0, 1, 0) as the first vector.
    transform.SetRotation(Vector(r[0][0], r[1][0], r[2][0]), Vector(r[0][1], r[1][1], r[2][1]),
                          Vector(r[0][2], r[1][2], r[2][2]));
    transform.SetTranslation(Vector(t[0], t[1], t[2]));
    return transform;
}

CStringArray SplitLines(const CString& text) {
    CStringArray lines;
    const std::string& all = text.str();
    std::size_t start = 0;
    for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start)) {
        lines.Add(CString(all.substr(start, end - start)));
        start = end + 1;
    }
    // "a\n" gives one line and "a\n\nb" gives three, while empty text still gives one empty line
    // because start is 0.
    if (start < all.size() || start == 0) {
        lines.Add(CString(all.substr(start)));
    }
    return lines;
}

} // namespace hulva
