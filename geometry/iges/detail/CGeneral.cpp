#include "iges/detail/CGeneral.h"

#include "iges/ParameterDelimiter.h"
#include "iges/detail/IgesNumbers.h"

#include <optional>

namespace Geometry::IGS::detail {

namespace {

// Reads the global parameters one after the other.
class GlobalCursor {
public:
    explicit GlobalCursor(std::string_view text) : m_text(text) {}

    // The next parameter as a Hollerith string, up to its delimiter.
    std::optional<std::string> text() {
        auto value = hollerith();
        if (value) {
            skip();
        }
        return value;
    }

    // The next parameter's Hollerith string; the cursor stays after its text (skip() passes the
    // delimiter). Nothing when it is missing or malformed; an empty parameter gives an empty text.
    std::optional<std::string> hollerith() {
        if (!more()) {
            return std::nullopt;
        }
        std::size_t pos = m_pos;
        while (pos < m_text.size() && m_text[pos] == ' ') {
            ++pos;
        }
        if (pos < m_text.size() && isEnd(m_text[pos])) {
            m_pos = pos;
            return std::string();
        }
        std::size_t count = 0;
        std::size_t digits = 0;
        for (; pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9' && digits < 9;
             ++pos, ++digits) {
            count = count * 10 + static_cast<std::size_t>(m_text[pos] - '0');
        }
        if (digits == 0 || pos >= m_text.size() || m_text[pos] != 'H' || count > m_text.size() - pos - 1) {
            m_pos = m_text.size();
            return std::nullopt;
        }
        std::string value(m_text.substr(pos + 1, count));
        m_pos = pos + 1 + count;
        return value;
    }

    // The next parameter's text up to its delimiter; nothing when it is missing.
    std::optional<std::string_view> field() {
        if (!more()) {
            return std::nullopt;
        }
        const std::size_t start = m_pos;
        skip();
        std::string_view value = m_text.substr(start, m_pos - start);
        if (!value.empty() && isEnd(value.back())) {
            value.remove_suffix(1);
        }
        return value;
    }

    void setDelimiter(char delimiter) { m_delimiter = delimiter; }
    void setRecordDelimiter(char delimiter) { m_recordDelimiter = delimiter; }

    // Passes the rest of the parameter and its delimiter.
    void skip() {
        while (m_pos < m_text.size() && !isEnd(m_text[m_pos])) {
            ++m_pos;
        }
        if (m_pos < m_text.size()) {
            m_ended = m_text[m_pos] == m_recordDelimiter && m_text[m_pos] != m_delimiter;
            ++m_pos;
        }
    }

private:
    bool isEnd(char c) const { return c == m_delimiter || c == m_recordDelimiter; }
    // Parameters end at the record delimiter.
    bool more() const { return m_pos < m_text.size() && !m_ended; }

    std::string_view m_text;
    std::size_t m_pos = 0;
    char m_delimiter = ',';
    char m_recordDelimiter = ';';
    bool m_ended = false;
};

// An empty or blank field keeps the default.
bool isBlank(std::string_view field) {
    return field.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

CGeneral CGeneral::parse(std::string_view text) {
    setParameterDelimiter(',');
    CGeneral g;
    GlobalCursor cursor(text);
    // Parameter 1 declares the parameter delimiter, which already ends parameter 1 itself.
    const auto delimiter = cursor.hollerith();
    if (!delimiter) {
        return g;
    }
    if (!delimiter->empty()) {
        setParameterDelimiter((*delimiter)[0]);
        cursor.setDelimiter((*delimiter)[0]);
    }
    cursor.skip();
    const auto recordDelimiter = cursor.text();
    if (!recordDelimiter) {
        return g;
    }
    if (!recordDelimiter->empty()) {
        g.recordDelimiter = (*recordDelimiter)[0];
        cursor.setRecordDelimiter(g.recordDelimiter);
    }
    const auto readText = [&cursor](std::string& out) {
        const auto value = cursor.text();
        if (value && !value->empty()) {
            out = *value;
        }
        return value.has_value();
    };
    const auto readInt = [&cursor](int& out) {
        const auto value = cursor.field();
        if (value && !isBlank(*value)) {
            out = parameterInt(*value);
        }
        return value.has_value();
    };
    const auto readDouble = [&cursor](double& out) {
        const auto value = cursor.field();
        if (value && !isBlank(*value)) {
            out = parameterNumber(*value);
        }
        return value.has_value();
    };
    (void)(readText(g.sendingProductId) && readText(g.fileName) && readText(g.nativeSystemId) &&
           readText(g.preprocessorVersion) && readInt(g.integerBits) && readInt(g.singleMaxPower) &&
           readInt(g.singleDigits) && readInt(g.doubleMaxPower) && readInt(g.doubleDigits) &&
           readText(g.receivingProductId) && readDouble(g.modelScale) && readInt(g.unitsFlag) &&
           readText(g.unitsName) && readInt(g.lineWeightGradations));
    return g;
}

} // namespace Geometry::IGS::detail
