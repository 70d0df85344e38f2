// A host's address as the host link writes it: "HOST" or "HOST:PORT".
#pragma once

#include "platform/mfc/CString.h"

#include <string_view>

namespace tvx::hostlink {

// Splits the address; without a port, `port` is the default. A port that is no number from 1 to
// 65535 becomes 0 (no connection can use it).
void SplitHostAddress(std::string_view address, UINT defaultPort, CString& host, UINT& port);

} // namespace tvx::hostlink
