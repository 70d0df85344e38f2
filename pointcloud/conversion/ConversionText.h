// Small text helpers of the conversions' dialog texts.
#pragma once

#include "platform/mfc/CString.h"

#include <string>

namespace tvx {

// The part of a path after its last backslash (the whole path when there is none).
inline CString FileNameOf(const CString& path) {
    const std::string& text = path.str();
    const auto slash = text.rfind('\\');
    return CString(slash == std::string::npos ? text : text.substr(slash + 1));
}

// A text formatted with the platform's printf forms ("%I64d").
inline CString Text(const char* format, auto... values) {
    CString text;
    text.Format(format, values...);
    return text;
}

} // namespace tvx
