// Text placed into an XML or SVG document by the tools.
#pragma once

#include <string>
#include <string_view>

namespace tvx {

// The text with '&', '<', '>' and '"' written as entities, so that it stands as character data or
// inside a quoted attribute.
std::string XmlEscaped(std::string_view text);

} // namespace tvx
