// A name, layer or group of an entity or object: at most 255 UTF-16 code units and a terminator.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>

namespace Geometry::Model {

class NameField {
public:
    static constexpr std::size_t kMaxLength = 255;

    // text, or fallback when text is null.
    NameField(const WCHAR* text, const WCHAR* fallback);

    // Copies text (not null), cut to kMaxLength (one less when the cut would split a surrogate
    // pair).
    void assign(const WCHAR* text);
    const WCHAR* c_str() const { return m_text; }

private:
    WCHAR m_text[kMaxLength + 1] = {};
};

} // namespace Geometry::Model
