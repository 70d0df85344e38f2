#include "EntityJson.h"

#include "TextConversion.h"
#include "model/entity3d/IArc.h"
#include "model/entity3d/ICircle.h"
#include "model/entity3d/ILine.h"
#include "model/entity3d/IPoint.h"
#include "model/entity3d/IRectangle.h"
#include "model/entity3d/ISpline.h"
#include "model/entity3d/IString.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace CadDump {

namespace {

using namespace Geometry::Model;
using namespace Geometry::Model::Entity3D;

class JsonObject {
public:
    JsonObject& text(const char* key, const WCHAR* value) {
        this->key(key);
        quoted(value != nullptr ? std::u16string_view(value) : std::u16string_view());
        return *this;
    }
    JsonObject& text(const char* key, const char* value) {
        this->key(key);
        m_out += '"';
        m_out += value;
        m_out += '"';
        return *this;
    }
    JsonObject& integer(const char* key, unsigned value) {
        this->key(key);
        m_out += std::to_string(value);
        return *this;
    }
    JsonObject& number(const char* key, double value) {
        this->key(key);
        append(value);
        return *this;
    }
    JsonObject& vector(const char* key, const double (&v)[3]) {
        this->key(key);
        appendVector(v);
        return *this;
    }
    JsonObject& samples(const char* key, const ISpline& spline) {
        this->key(key);
        m_out += '[';
        for (unsigned i = 0; i < spline.GetPointCount(); ++i) {
            if (i != 0) {
                m_out += ", ";
            }
            double p[3];
            if (spline.GetPoint(i, p)) {
                appendVector(p);
            } else {
                m_out += "null";
            }
        }
        m_out += ']';
        return *this;
    }
    std::string close() { return m_out + '}'; }

private:
    void key(const char* key) {
        m_out += m_out.size() == 1 ? "\"" : ", \"";
        m_out += key;
        m_out += "\": ";
    }
    void append(double value) {
        if (!std::isfinite(value)) {
            m_out += "null"; // JSON has no infinities or NaN
            return;
        }
        char digits[32];
        const auto result =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
        m_out.append(digits, result.ptr);
    }
    void appendVector(const double (&v)[3]) {
        m_out += '[';
        append(v[0]);
        m_out += ", ";
        append(v[1]);
        m_out += ", ";
        append(v[2]);
        m_out += ']';
    }
    // UTF-8 with JSON escapes; a lone surrogate, which UTF-8 cannot carry, as its \u escape.
    void quoted(std::u16string_view text) {
        m_out += '"';
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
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

    std::string m_out = "{";
};

const char* kindName(BYTE type) {
    constexpr const char* kNames[] = {"point", "line", "circle", "rectangle", "string", "arc", "spline"};
    return type >= kPoint && type <= kSpline ? kNames[type - kPoint] : "unknown";
}

} // namespace

std::string EntityJson(const IEntity3D& e) {
    JsonObject json;
    double axis[3];
    e.GetRotationAxis(axis);
    json.text("kind", kindName(e.GetType()))
        .text("layer", e.GetLayer())
        .text("group", e.GetGroup())
        .text("name", e.GetName())
        .integer("colour", e.GetColor())
        .vector("axis", axis)
        .number("angle", e.GetRotationAngle());
    double first[3] = {}, second[3] = {}, size = 0, height = 0, start = 0, sweep = 0;
    if (const auto* point = dynamic_cast<const IPoint*>(&e)) {
        point->Get(first);
        json.vector("position", first);
    } else if (const auto* line = dynamic_cast<const ILine*>(&e)) {
        line->Get(first, second);
        json.vector("start", first).vector("end", second);
    } else if (const auto* circle = dynamic_cast<const ICircle*>(&e)) {
        size = circle->Get(first);
        json.vector("centre", first).number("radius", size);
    } else if (const auto* rectangle = dynamic_cast<const IRectangle*>(&e)) {
        size = rectangle->Get(first, &height);
        json.vector("centre", first).number("width", size).number("height", height);
    } else if (const auto* text = dynamic_cast<const IString*>(&e)) {
        size = text->Get(first);
        json.vector("position", first).number("height", size);
    } else if (const auto* arc = dynamic_cast<const IArc*>(&e)) {
        size = arc->Get(first, &start, &sweep);
        json.vector("centre", first).number("radius", size).number("start", start).number("sweep", sweep);
    } else if (const auto* spline = dynamic_cast<const ISpline*>(&e)) {
        json.samples("points", *spline);
    }
    return json.close();
}

} // namespace CadDump
