/*
 * Builds a JSON object as text in one growing string. Each member writer first calls key(), which
 * adds the separator and the quoted key, then appends the value and returns the object so that
 * calls can be chained. The string holds the opening brace from the start, while close() adds the
 * closing one to a copy; an object can therefore be nested or closed and still take more members.
 * The free functions write single values and know nothing of the object.
 */
#include "platform/json/JsonObject.h"

#include "platform/win32/TextConversion.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tvx {

// UTF-8 with JSON escapes; a lone surrogate, which UTF-8 cannot carry, as its \u escape.
void AppendJsonText(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A pair is one character and is converted whole: D83D DE00 becomes the four bytes F0
            // 9F 98 80. Its second half is then skipped.
            out += Utf16ToUtf8(text.substr(i, 2));
            ++i;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || high || low) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += Utf16ToUtf8(text.substr(i, 1));
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no infinities or NaN
        return;
    }
    if (value == 0.0) {
        out += '0'; // a zero is shown without its sign
        return;
    }
    char digits[32];
    // Seventeen digits bring back the same double but show its rounding: 0.1 is written as
    // 0.10000000000000001, while 1 stays 1.
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
    out.append(digits, result.ptr);
}

void AppendJsonExactNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"inf\"" : "\"-inf\"";
        return;
    }
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const std::string_view written(digits, static_cast<std::size_t>(result.ptr - digits));
    out += written;
    // In shortest form 1 comes out as "1" and gets ".0", while 1e300 comes out as "1e+300" and
    // stays. Infinity and NaN have returned earlier, so only finite numbers reach this test.
    if (written.find_first_of(".e") == std::string_view::npos) {
        out += ".0"; // a double stays recognisable as one
    }
}

namespace {

void appendNumbers(std::string& out, std::span<const double> values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            out += ", ";
        }
        AppendJsonNumber(out, values[i]);
    }
    out += ']';
}

// Elements already written as JSON, as one array.
template <class Range, class Write> void appendArray(std::string& out, const Range& elements, Write write) {
    out += '[';
    bool first = true;
    for (const auto& element : elements) {
        if (!first) {
            out += ", ";
        }
        first = false;
        write(element);
    }
    out += ']';
}

} // namespace

JsonObject& JsonObject::text(const char* key, const WCHAR* value) {
    // The parameter hides the method of the same name, hence this->.
    this->key(key);
    AppendJsonText(m_out, value != nullptr ? std::u16string_view(value) : std::u16string_view());
    return *this;
}

JsonObject& JsonObject::text(const char* key, const char* value) {
    this->key(key);
    // Goes through UTF-16 so that both overloads share the same escaping.
    AppendJsonText(m_out, Utf8ToUtf16(value));
    return *this;
}

JsonObject& JsonObject::integer(const char* key, std::uint64_t value) {
    this->key(key);
    // Written as an integer and not through double, so values above 2^53 keep every digit.
    m_out += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::signedInteger(const char* key, std::int64_t value) {
    this->key(key);
    m_out += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::boolean(const char* key, bool value) {
    this->key(key);
    m_out += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::number(const char* key, double value) {
    this->key(key);
    AppendJsonNumber(m_out, value);
    return *this;
}

JsonObject& JsonObject::exactNumber(const char* key, double value) {
    this->key(key);
    AppendJsonExactNumber(m_out, value);
    return *this;
}

JsonObject& JsonObject::vector(const char* key, const double (&v)[3]) {
    this->key(key);
    appendNumbers(m_out, v);
    return *this;
}

JsonObject& JsonObject::rows(const char* key, const double (&m)[3][3]) {
    this->key(key);
    appendArray(m_out, m, [this](const double(&row)[3]) { appendNumbers(m_out, row); });
    return *this;
}

JsonObject& JsonObject::numbers(const char* key, std::span<const double> values) {
    this->key(key);
    appendNumbers(m_out, values);
    return *this;
}

JsonObject& JsonObject::rows(const char* key, const std::vector<std::vector<double>>& values) {
    this->key(key);
    appendArray(m_out, values, [this](const std::vector<double>& row) { appendNumbers(m_out, row); });
    return *this;
}

JsonObject& JsonObject::object(const char* key, const JsonObject& value) {
    this->key(key);
    // The nested object keeps the spacing it was created with.
    m_out += value.close();
    return *this;
}

JsonObject& JsonObject::objects(const char* key, const std::vector<JsonObject>& values) {
    this->key(key);
    appendArray(m_out, values, [this](const JsonObject& value) { m_out += value.close(); });
    return *this;
}

JsonObject& JsonObject::raw(const char* key, std::string_view json) {
    this->key(key);
    // Taken as it stands: it must be one complete JSON value, or the whole object becomes invalid.
    m_out += json;
    return *this;
}

void JsonObject::key(const char* key) {
    const bool compact = m_spacing == Spacing::Compact;
    // A length of 1 means that only the opening brace is there, so the first key gets no comma.
    // The key itself is not escaped and must hold no quote, backslash or control character.
    m_out += m_out.size() == 1 ? "\"" : (compact ? ",\"" : ", \"");
    m_out += key;
    m_out += compact ? "\":" : "\": ";
}

} // namespace tvx
