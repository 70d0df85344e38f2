/*
 * Copies text into the fixed buffer of the object and always ends it with a terminator.
 */
#include "geometry/model/NameField.h"

namespace Geometry::Model {

namespace {
bool isHighSurrogate(WCHAR c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
} // namespace

NameField::NameField(const WCHAR* text, const WCHAR* fallback) {
    assign(text != nullptr ? text : fallback);
}

void NameField::assign(const WCHAR* text) {
    std::size_t length = 0;
    while (length < kMaxLength && text[length] != 0) {
        m_text[length] = text[length];
        ++length;
    }
    // text[255] is looked at only after 255 nonzero units, so it is still inside the terminated
    // text; a high surrogate at index 254 then leaves 254 units.
    if (length == kMaxLength && text[length] != 0 && isHighSurrogate(m_text[length - 1])) {
        --length;
    }
    m_text[length] = 0;
}

} // namespace Geometry::Model
