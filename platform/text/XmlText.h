// Text placed into an XML or SVG document.
#pragma once

#include <string>
#include <string_view>

namespace tvx {

enum class XmlLineEnds {
    kept,         // CR, LF and tab pass unchanged (character data)
    asReferences, // written as "&#13;", "&#10;" and "&#9;", which an attribute keeps (a parser
                  // would turn them into blanks)
};

// The text with '&', '<', '>' and '"' written as entities, so that it stands as character data or
// inside a quoted attribute; other bytes pass unchanged.
std::string XmlEscaped(std::string_view text, XmlLineEnds lineEnds = XmlLineEnds::kept);

} // namespace tvx
