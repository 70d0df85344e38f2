// The target list file: a count line, then "T <index>\t<x>\t<y>\t<z>" per target. Names are not
// stored; a loaded line becomes the target named by its number.
#include "geometry/system/kernel/CFile.h"
#include "platform/win32/PrintfFormat.h"
#include "platform/win32/TextConversion.h"
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/ProfileValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quorix::Device::Projector::Calibration {
namespace {

// Lines are formatted into 256 bytes; a longer one would be cut.
constexpr std::size_t kLineCapacity = 256;
// Target lists are small; a larger file is not one.
constexpr LONGLONG kMaxFileSize = 16LL << 20;

bool IsBlankCharacter(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads text from the start of line as scanf does: a blank in the pattern matches any run of blanks,
// "%u" an unsigned number (a minus sign wraps), "%lf" a number; other characters match themselves.
class LineScanner {
public:
    explicit LineScanner(std::string_view text) : m_text(text) {}

    bool Literal(char c) {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool Unsigned(unsigned& value) {
        std::size_t i = m_at;
        while (i < m_text.size() && IsBlankCharacter(m_text[i])) {
            ++i;
        }
        const bool negative = i < m_text.size() && m_text[i] == '-';
        if (i < m_text.size() && (m_text[i] == '-' || m_text[i] == '+')) {
            ++i;
        }
        const std::size_t digits = i;
        std::uint32_t result = 0;
        for (; i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; ++i) {
            result = result * 10u + static_cast<std::uint32_t>(m_text[i] - '0');
        }
        if (i == digits) {
            return false;
        }
        value = negative ? 0u - result : result;
        m_at = i;
        return true;
    }
    bool Number(double& value) {
        const std::size_t taken = ParseLeadingNumber(m_text.substr(m_at), value);
        m_at += taken;
        return taken != 0;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

bool ReadWholeFile(const WCHAR* path, std::string& text) {
    System::Kernel::CFile file;
    LONGLONG size = 0;
    if (!file.Open(path, GENERIC_READ, OPEN_EXISTING) || !file.GetSize(size) || size <= 0 ||
        size > kMaxFileSize) {
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    return file.Read(text.data(), static_cast<DWORD>(size)) != FALSE;
}

} // namespace

BOOL CObject3D::SaveTargetList(const WCHAR* path) const {
    if (m_count == 0) {
        return FALSE;
    }
    System::Kernel::CFile file;
    if (!file.Open(path, GENERIC_WRITE, CREATE_ALWAYS)) {
        return FALSE;
    }
    const auto writeLine = [&file](const std::string& line) {
        return line.size() < kLineCapacity &&
               file.Write(line.data(), static_cast<DWORD>(line.size())) != FALSE;
    };
    if (!writeLine(tvx::FormatPrintf("%u\r\n", m_count))) {
        return FALSE;
    }
    for (unsigned i = 0; i < m_count; ++i) {
        const Geometry::CVector3D& p = m_targets[i].position;
        if (!writeLine(
                tvx::FormatPrintf("T %u\t%.3lf\t%.3lf\t%.3lf\r\n", i + 1, p.x + 0.0, p.y + 0.0, p.z + 0.0))) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CObject3D::LoadTargetList(const WCHAR* path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        return FALSE;
    }
    std::replace(text.begin(), text.end(), ',', '.');
    unsigned count = 0;
    LineScanner(text).Unsigned(count);
    BOOL result = TRUE;
    std::size_t lineStart = 0;
    for (unsigned n = 0; n < count; ++n) {
        const std::size_t feed = text.find('\n', lineStart);
        if (feed == std::string::npos) {
            break;
        }
        lineStart = feed + 1;
        LineScanner line(std::string_view(text).substr(lineStart));
        unsigned number = 0;
        double x = 0.0, y = 0.0, z = 0.0;
        // Lines that do not parse, or hold numbers that are not finite, are skipped but counted.
        if (line.Literal('T') && line.Unsigned(number) && line.Number(x) && line.Number(y) &&
            line.Number(z) && std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
            const std::u16string name = tvx::Utf8ToUtf16(tvx::FormatPrintf("T %u", number));
            result = AddTarget(name.c_str(), x, y, z);
        }
    }
    return result;
}

} // namespace Quorix::Device::Projector::Calibration
