// One JSON object written on one line, key after key: texts UTF-8 with JSON escapes, numbers with
// 17 significant digits and null when they are not finite.
#pragma once

#include "geometry/model/entity3d/ISpline.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CadDump {

class JsonObject {
public:
    JsonObject& text(const char* key, const WCHAR* value);
    JsonObject& text(const char* key, const char* value);
    JsonObject& integer(const char* key, std::uint64_t value);
    JsonObject& boolean(const char* key, bool value);
    JsonObject& number(const char* key, double value);
    JsonObject& vector(const char* key, const double (&v)[3]);
    // The spline's sample points as [[x, y, z], ...]; null for a point that cannot be evaluated.
    JsonObject& samples(const char* key, const Geometry::Model::Entity3D::ISpline& spline);
    // [n, ...], [[n, ...], ...], a nested object and [{...}, ...].
    JsonObject& numbers(const char* key, std::span<const double> values);
    JsonObject& rows(const char* key, const std::vector<std::vector<double>>& values);
    JsonObject& object(const char* key, const JsonObject& value);
    JsonObject& objects(const char* key, const std::vector<JsonObject>& values);
    // The object with its closing brace.
    std::string close() const { return m_out + '}'; }

private:
    void key(const char* key);
    void append(double value);
    void appendVector(const double (&v)[3]);
    void appendNumbers(std::span<const double> values);
    void quoted(std::u16string_view text);

    std::string m_out = "{";
};

} // namespace CadDump
