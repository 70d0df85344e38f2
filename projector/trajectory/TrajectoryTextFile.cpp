/*
 * Turns poses and primitives into comma-separated text records, appends them to a file and reads
 * them back. When writing, Join and FormatNumber produce the number lists, the two record
 * functions add the prefix and line end, and Append stores the finished text. When reading,
 * ForEachLine cuts the file into lines and Parse matches the first byte against kFormats, then
 * walks the rest with a Scanner. The field counts in that table must agree with what the record
 * functions write. No state is kept between calls, and the file is opened and closed within each
 * one.
 */
#include "projector/trajectory/TrajectoryTextFile.h"

#include "platform/win32/WinBase.h"
#include "projector/projection/CProjectionEllipse.h"
#include "projector/projection/CProjectionLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Quorix::Device::Projector::TrajectoryTextFile {

namespace {

using Geometry::CVector3D;

constexpr std::size_t kReadChunk = 4096;

struct Format {
    char kind;
    int values;
    bool colour;
};
// Ten values is also the size of Record::values, so a longer record needs a larger array there.
constexpr Format kFormats[] = {{'C', 6, false}, {'L', 6, true}, {'E', 10, true}};

// Leaves a comma after the last number too: PrimitiveRecord uses it to separate the colour, and
// PoseRecord overwrites it.
std::string Join(std::initializer_list<double> values) {
    std::string text;
    for (const double value : values) {
        text += FormatNumber(value);
        text += ',';
    }
    return text;
}

std::string Colour(unsigned colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    return text;
}

// Reads what sscanf's conversions would read, position by position.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    // Moves on only when the character matches, and skips no blanks: "1, 2" is read, while "1 ,2"
    // fails at the comma.
    bool Literal(char c) {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // "%lg": blanks skipped, an optional sign, a decimal number (or inf, nan).
    bool Number(double& value) {
        SkipBlanks();
        bool negative = false;
        if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) {
            negative = m_text[m_at] == '-';
            ++m_at;
        }
        const char* first = m_text.data() + m_at;
        const char* last = m_text.data() + m_text.size();
        // The sign has been taken by hand because from_chars accepts no '+'. It would accept a
        // '-', so a second sign, as in "+-5", is refused here.
        if (first != last && *first == '-') {
            return false;
        }
        const auto [end, error] = std::from_chars(first, last, value);
        if (end == first) {
            return false;
        }
        if (error == std::errc::result_out_of_range) {
            value = HUGE_VAL; // tiny values become 0 as well; only finiteness matters to the caller
        }
        m_at += static_cast<std::size_t>(end - first);
        value = negative ? -value : value;
        return true;
    }

    // "%08X": blanks skipped, then at most 8 characters: a sign, a "0x" prefix, hexadecimal digits.
    bool Hex(unsigned& value) {
        SkipBlanks();
        // The sign and the prefix count towards the 8 characters: "0xFF00FF00" has room for six
        // digits and reads as 0xFF00FF.
        std::size_t width = 8;
        bool negative = false;
        if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) {
            negative = m_text[m_at] == '-';
            ++m_at;
            --width;
        }
        if (width >= 2 && m_text.substr(m_at, 2).size() == 2 && m_text[m_at] == '0' &&
            (m_text[m_at + 1] == 'x' || m_text[m_at + 1] == 'X')) {
            m_at += 2;
            width -= 2;
        }
        // The view is not null-terminated, so the width is also cut to what is left of the text.
        const std::size_t take = std::min(width, m_text.size() - m_at);
        const char* first = m_text.data() + m_at;
        unsigned parsed = 0;
        const auto [end, error] = std::from_chars(first, first + take, parsed, 16);
        if (end == first || error != std::errc()) {
            return false;
        }
        m_at += static_cast<std::size_t>(end - first);
        // Negation wraps as unsigned arithmetic: "-1" gives 0xFFFFFFFF.
        value = negative ? 0u - parsed : parsed;
        return true;
    }

private:
    void SkipBlanks() {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || (m_text[m_at] >= '\t' && m_text[m_at] <= '\r'))) {
            ++m_at;
        }
    }

    std::string_view m_text;
    // Never passes the end of the text, which keeps the subtraction and the substr call in Hex
    // valid.
    std::size_t m_at = 0;
};

} // namespace

// Six significant digits are kept, so 1234.5678 is written as 1234.57 and a replayed trajectory
// can differ slightly from the recorded one.
std::string FormatNumber(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string PoseRecord(const Geometry::CRotation3D& rotation, const CVector3D& translation) {
    const CVector3D angles = rotation.angles();
    std::string text =
        "C:" + Join({angles.x, angles.y, angles.z, translation.x, translation.y, translation.z});
    // The trailing comma from Join becomes the carriage return.
    text.back() = '\r';
    return text + '\n';
}

// Everything that is not a line is cast to an ellipse, so a new kind of primitive needs its own
// branch before the cast.
std::string PrimitiveRecord(const CProjectionPoint& primitive) {
    if (primitive.Kind() == kLinePrimitive) {
        CVector3D start;
        CVector3D end;
        primitive.GetStart(start);
        primitive.GetEnd(end);
        return "L:" + Join({start.x, start.y, start.z, end.x, end.y, end.z}) + Colour(primitive.Colour()) +
               "\r\n";
    }
    const auto& ellipse = static_cast<const CProjectionEllipse&>(primitive);
    const CVector3D centre = ellipse.Centre();
    const CVector3D angles = ellipse.Rotation().angles();
    return "E:" +
           Join({centre.x, centre.y, centre.z, ellipse.RadiusA(), ellipse.RadiusB(), ellipse.StartAngle(),
                 ellipse.SweepAngle(), angles.x, angles.y, angles.z}) +
           Colour(ellipse.Colour()) + "\r\n";
}

bool Append(const WCHAR* path, const std::string& text) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER zero{};
    DWORD written = 0;
    // OPEN_ALWAYS leaves the file pointer at the start, so without this move the write would
    // overwrite existing records. A short write counts as a failure.
    const bool ok = SetFilePointerEx(file, zero, nullptr, FILE_END) &&
                    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(file);
    return ok;
}

// On failure the record may already hold some of the values; kind is set only once all fields have
// been read.
bool Parse(std::string_view line, Record& record) {
    line = line.substr(0, line.find('\0')); // the record is read as a C string
    for (const Format& format : kFormats) {
        if (line.empty() || line[0] != format.kind) {
            continue;
        }
        Scanner scanner(line.substr(1));
        if (!scanner.Literal(':')) {
            return false;
        }
        for (int i = 0; i < format.values; ++i) {
            // The comma is expected between values only, as the colon has already been read before
            // the first.
            if ((i > 0 && !scanner.Literal(',')) ||
                !scanner.Number(record.values[static_cast<std::size_t>(i)]) ||
                !std::isfinite(record.values[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
        if (format.colour && !(scanner.Literal(',') && scanner.Hex(record.colour))) {
            return false;
        }
        record.kind = format.kind;
        // Text after the last field is ignored, which is how the carriage return before the line
        // feed is tolerated.
        return true;
    }
    return false;
}

// Collects bytes in a buffer that outlives each chunk, so a line may span two reads. The view
// passed to the callback points into that buffer and holds only during the call. Text after the
// last line feed is not delivered, and a failed read ends the loop as the end of the file does.
bool ForEachLine(const WCHAR* path, const std::function<void(std::string_view)>& line) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::array<char, kReadChunk> chunk{};
    std::array<char, kLineBuffer> buffer{};
    std::size_t held = 0;
    bool dropping = false; // the line outgrew the buffer: skip to its line feed
    DWORD read = 0;
    while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr) && read > 0) {
        for (DWORD i = 0; i < read; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                if (!dropping) {
                    line(std::string_view(buffer.data(), held));
                }
                held = 0;
                dropping = false;
            } else if (!dropping) {
                buffer[held++] = c;
                // A line of 259 bytes is still delivered, its carriage return included; the 260th
                // byte fills the buffer and drops the line.
                if (held == buffer.size()) {
                    held = 0;
                    dropping = true;
                }
            }
        }
    }
    CloseHandle(file);
    return true;
}

} // namespace Quorix::Device::Projector::TrajectoryTextFile
