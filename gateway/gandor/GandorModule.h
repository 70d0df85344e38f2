// The gateway module's module-wide objects.
#pragma once

#include "gateway/CControl.h"

namespace Gandor {

// The module's one control object, built on first use.
Quorix::Gateway::Ethernet::CControl& Control();
// True once the entry point's attach (reason 1) succeeded at load.
bool IsAttached();

} // namespace Gandor
