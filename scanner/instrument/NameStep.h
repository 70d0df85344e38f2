// Stepping the trailing number of a name, as the "+" and "-" buttons do.
#pragma once

#include "platform/mfc/CString.h"

namespace tvx::lusko {

// The name with its trailing number changed by the step ("P2" and -1 give "P1"; never below 0;
// "A" and +1 give "A1", and -1 leaves it).
CString StepName(const CString& name, int step);

} // namespace tvx::lusko
