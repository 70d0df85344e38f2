// The project's one JSON writer: one object on one line, key after key. Texts are UTF-8 with JSON
// escapes. Numbers are written with 17 significant digits and null when they are not finite, or, as
// exact numbers, in their shortest round-trip form with a point or an exponent and the texts "nan",
// "inf", "-inf" when they are not finite.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

// Writers of single JSON values, for arrays and nested values that a JsonObject takes as raw text.
void AppendJsonText(std::string& out, std::u16string_view text);
void AppendJsonNumber(std::string& out, double value);
void AppendJsonExactNumber(std::string& out, double value);

class JsonObject {
public:
    // Spaced writes "key": value, "key": value; Compact leaves the blanks out.
    enum class Spacing { Spaced, Compact };

    explicit JsonObject(Spacing spacing = Spacing::Spaced) : m_spacing(spacing) {}

    JsonObject& text(const char* key, const WCHAR* value);
    JsonObject& text(const char* key, const char* value);
    JsonObject& integer(const char* key, std::uint64_t value);
    JsonObject& signedInteger(const char* key, std::int64_t value);
    JsonObject& boolean(const char* key, bool value);
    JsonObject& number(const char* key, double value);
    JsonObject& exactNumber(const char* key, double value);
    JsonObject& vector(const char* key, const double (&v)[3]);
    // A 3x3 matrix as its three rows [[a, b, c], [d, e, f], [g, h, i]].
    JsonObject& rows(const char* key, const double (&m)[3][3]);
    // [n, ...], [[n, ...], ...], a nested object and [{...}, ...].
    JsonObject& numbers(const char* key, std::span<const double> values);
    JsonObject& rows(const char* key, const std::vector<std::vector<double>>& values);
    JsonObject& object(const char* key, const JsonObject& value);
    JsonObject& objects(const char* key, const std::vector<JsonObject>& values);
    // A value already written as JSON (an array or a nested object).
    JsonObject& raw(const char* key, std::string_view json);
    // The object with its closing brace.
    std::string close() const { return m_out + '}'; }

private:
    void key(const char* key);

    Spacing m_spacing;
    std::string m_out = "{";
};

} // namespace tvx
