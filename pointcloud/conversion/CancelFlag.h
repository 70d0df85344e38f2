// The process-wide cancel flag of a conversion: set by the dialog's cancel and close handlers and
// by the host's disconnect, cleared by a conversion before its scan loop.
#pragma once

namespace tvx {

inline int g_cancelFlag = 0;

} // namespace tvx
