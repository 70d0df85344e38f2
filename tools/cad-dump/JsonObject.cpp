/*
 * Builds a JSON object as text in m_out. Each public method writes its key through key(), then its
 * value, and returns the object, so that calls can be chained. Numbers end up in append(), single
 * or in arrays, and both text overloads end up in quoted(), so the rules for non-finite values and
 * escapes stand in one place each. The opening brace is there from the start, while close() adds
 * the closing one to a copy; an object can therefore be closed, nested in another and still take
 * more keys.
 */
#include "tools/cad-dump/JsonObject.h"

#include "platform/win32/TextConversion.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace CadDump {

JsonObject& JsonObject::text(const char* key, const WCHAR* value) {
    this->key(key);
    // A null text is written as an empty string, not as JSON null.
    quoted(value != nullptr ? std::u16string_view(value) : std::u16string_view());
    return *this;
}

JsonObject& JsonObject::text(const char* key, const char* value) {
    this->key(key);
    // Goes through UTF-16 so that quoted() is the one place that escapes.
    quoted(tvx::Utf8ToUtf16(value));
    return *this;
}

JsonObject& JsonObject::integer(const char* key, std::uint64_t value) {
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
    append(value);
    return *this;
}

JsonObject& JsonObject::vector(const char* key, const double (&v)[3]) {
    this->key(key);
    appendVector(v);
    return *this;
}

JsonObject& JsonObject::samples(const char* key, const Geometry::Model::Entity3D::ISpline& spline) {
    this->key(key);
    m_out += '[';
    for (unsigned i = 0; i < spline.GetPointCount(); ++i) {
        if (i != 0) {
            m_out += ", ";
        }
        double p[3];
        // A point that fails still takes its place in the array, so element i stays point i of the
        // spline.
        if (spline.GetPoint(i, p)) {
            appendVector(p);
        } else {
            m_out += "null";
        }
    }
    m_out += ']';
    return *this;
}

void JsonObject::key(const char* key) {
    // With only the opening brace in m_out the size is 1 and no comma is due; later keys get one.
    // The key itself is written without escapes.
    m_out += m_out.size() == 1 ? "\"" : ", \"";
    m_out += key;
    m_out += "\": ";
}

void JsonObject::append(double value) {
    if (!std::isfinite(value)) {
        m_out += "null"; // JSON has no infinities or NaN
        return;
    }
    // 17 digits bring a double back exactly: 0.1 becomes 0.10000000000000001. The longest form has
    // a sign, 17 digits, a point and an exponent such as e-308, 24 characters. to_chars writes no
    // terminator, hence the append up to result.ptr.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
    m_out.append(digits, result.ptr);
}

JsonObject& JsonObject::numbers(const char* key, std::span<const double> values) {
    this->key(key);
    appendNumbers(values);
    return *this;
}

JsonObject& JsonObject::rows(const char* key, const std::vector<std::vector<double>>& values) {
    this->key(key);
    m_out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        m_out += i == 0 ? "" : ", ";
        appendNumbers(values[i]);
    }
    m_out += ']';
    return *this;
}

JsonObject& JsonObject::object(const char* key, const JsonObject& value) {
    this->key(key);
    m_out += value.close();
    return *this;
}

JsonObject& JsonObject::objects(const char* key, const std::vector<JsonObject>& values) {
    this->key(key);
    m_out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        m_out += i == 0 ? "" : ", ";
        m_out += values[i].close();
    }
    m_out += ']';
    return *this;
}

void JsonObject::appendNumbers(std::span<const double> values) {
    m_out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        m_out += i == 0 ? "" : ", ";
        append(values[i]);
    }
    m_out += ']';
}

void JsonObject::appendVector(const double (&v)[3]) {
    m_out += '[';
    append(v[0]);
    m_out += ", ";
    append(v[1]);
    m_out += ", ";
    append(v[2]);
    m_out += ']';
}

// UTF-8 with JSON escapes; a lone surrogate, which UTF-8 cannot carry, as its \u escape.
void JsonObject::quoted(std::u16string_view text) {
    m_out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        // A pair must be converted as a whole: U+1F600 comes as D83D DE00, and the extra step of i
        // passes over its second half.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            m_out += tvx::Utf16ToUtf8(text.substr(i, 2));
            ++i;
        } else if (c == '"' || c == '\\') {
            m_out += '\\';
            m_out += static_cast<char>(c);
        } else if (c < 0x20 || high || low) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            m_out += escape;
        } else {
            m_out += tvx::Utf16ToUtf8(text.substr(i, 1));
        }
    }
    m_out += '"';
}

} // namespace CadDump
