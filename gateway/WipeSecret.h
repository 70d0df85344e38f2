// Clears memory that held a secret so that the clearing is not optimised away.
#pragma once

#include <span>

namespace Quorix::Gateway {

void WipeSecret(std::span<char> bytes);

} // namespace Quorix::Gateway
