// Text pieces of the LPT XML files as this program writes them.
#pragma once

#include "platform/mfc/CString.h"

#include <string>
#include <string_view>

namespace feskar {

// An attribute value with '&', '<', '>' and '"' written as entities; other bytes pass unchanged.
std::string AttributeText(std::string_view text);
inline std::string AttributeText(const CString& text) {
    return AttributeText(std::string_view(text.GetString()));
}

// "%f" of the value in the C locale.
std::string FixedText(double value);

// Appends the piece with each "\n" written as CR LF, as a text-mode file writes it.
void AppendWithCrLf(std::string& out, std::string_view piece);

} // namespace feskar
