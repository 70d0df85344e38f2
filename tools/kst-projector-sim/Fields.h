// Named values of one result line, in order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace KstProjectorSim {

using FieldValue = std::variant<std::uint64_t, double, bool, std::string>;
using Fields = std::vector<std::pair<std::string, FieldValue>>;

} // namespace KstProjectorSim
