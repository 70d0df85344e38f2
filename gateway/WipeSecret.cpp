/*
 * Overwrites the given characters with zeros in place; an empty span changes nothing.
 */
#include "gateway/WipeSecret.h"

#include <string.h>

namespace Quorix::Gateway {

void WipeSecret(std::span<char> bytes) {
    explicit_bzero(bytes.data(), bytes.size());
}

} // namespace Quorix::Gateway
