// The projector library's module-wide objects.
#pragma once

#include "projector/control/CControl.h"

namespace Casmir {

// The library's one control object, built on first use.
Quorix::Device::Projector::CControl& Control();
// True once the entry point's attach (reason 1) succeeded at load.
bool IsAttached();

} // namespace Casmir
