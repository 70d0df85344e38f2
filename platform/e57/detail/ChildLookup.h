// Finding a child of a structure or vector node, by index or by path, with the errors of both.
#pragma once

#include "platform/e57/Node.h"

#include <cstdint>

namespace e57::detail {

// kind: "structure" or "vector", for the error's context.
Node childAt(const Node& container, int64_t index, const char* kind);
Node childAt(const Node& container, const ustring& pathName);
bool isDefined(const Node& container, const ustring& pathName);

} // namespace e57::detail
