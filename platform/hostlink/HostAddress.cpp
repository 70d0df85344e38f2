/*
 * Cuts the address at its last colon: HOST:8080 gives HOST and 8080, while HOST alone keeps the
 * default port.
 */
#include "platform/hostlink/HostAddress.h"

#include <charconv>
#include <string>

namespace tvx::hostlink {

void SplitHostAddress(std::string_view address, UINT defaultPort, CString& host, UINT& port) {
    const std::size_t colon = address.rfind(':');
    // Without a colon the length is npos, which takes the whole text.
    host = CString(std::string(address.substr(0, colon)));
    port = defaultPort;
    if (colon != std::string_view::npos) {
        const std::string_view digits = address.substr(colon + 1);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole tail has to be a number in range: "80x", "0", "65536" and an empty tail give
        // 0.
        port = ec == std::errc() && end == digits.data() + digits.size() && value > 0 && value < 65536 ? value
                                                                                                       : 0;
    }
}

} // namespace tvx::hostlink
